// Compiled into each Qt executable (not into a library: the sanitizer runtime
// asks the executable). Font configuration keeps caches for the life of the
// process, which the leak checker would otherwise report at exit. Qt itself is
// not built for ThreadSanitizer, so the hand-overs inside its own thread pool
// and font loader look like races to it; our code is checked, theirs is not.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "race:libQt6Core.so.6\n"
         "race:libQt6Gui.so.6\n";
}
