/*
 * Opens documents through a replaceable opener held under a lock, and falls back to spawning
 * xdg-open when no opener is installed.
 */
#include "platform/os/Shell.h"

#include <spawn.h>

#include <mutex>

extern char** environ;

namespace os {
namespace {

std::mutex gLock;
DocumentOpener gOpener;

// The desktop's way: xdg-open, detached; false when it cannot be started.
bool OpenWithDesktop(const std::string& path) {
  pid_t pid = 0;
  char program[] = "xdg-open";
  std::string argument = path;
  char* argv[] = {program, argument.data(), nullptr};
  // posix_spawnp searches PATH. A true result means xdg-open started, not that it opened the
  // document, and the child is not waited for.
  return posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0;
}

}  // namespace

bool OpenDocument(const std::string& path) {
  DocumentOpener opener;
  {
    std::lock_guard guard(gLock);
    // The opener is copied under the lock and called outside it, so the opener may itself call
    // SetDocumentOpener without deadlock.
    opener = gOpener;
  }
  return opener ? opener(path) : OpenWithDesktop(path);
}

DocumentOpener SetDocumentOpener(DocumentOpener opener) {
  std::lock_guard guard(gLock);
  // The swap hands the previous opener back through the parameter.
  std::swap(gOpener, opener);
  return opener;
}

}  // namespace os
