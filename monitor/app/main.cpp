// KESTREL_monitor: the monitor program of the KESTREL-1 board.
//   KESTREL_monitor [/board N]            the program, for board N (1-9; default 1)
//   KESTREL_monitor --grab DIR [/board N]  offscreen: a picture of every page into DIR, then exit
//   KESTREL_monitor --lang en|ru ...       the language of every text (default: the locale's)
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "monitor/app/CMonitorApp.h"
#include "monitor/app/MonitorShell.h"
#include "monitor/core/ProgramLanguage.h"
#include "platform/clock/MachineClock.h"
#include "platform/os/Modules.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/Shell.h"

namespace {

constexpr char kUsage[] =
    "The monitor of the KESTREL-1 board: DSP memory and programs, signals, the VORNEX mezzanine\n"
    "and the hardware tests, in a window.\n"
    "Usage: KESTREL_monitor [/board N] [--grab DIR] [--lang en|ru]\n"
    "  /board N     the board to open: 1-9, then the characters after '9' for 10-16 (default 1)\n"
    "  --grab DIR   offscreen: save a picture of every page as DIR/NNN.png, then exit\n"
    "  --lang L     the language of the program's texts: en or ru (default: from LC_ALL, LC_MESSAGES, LANG)\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n";

// The help document of the language, beside the program (Russian: its own name).
std::string HelpFileName(os::Language language) {
  return language == os::Language::kRussian ? "KESTREL_monitor.html"
                                            : std::string("KESTREL_monitor.") + os::LanguageTag(language) + ".html";
}

}  // namespace

int main(int argc, char** argv) {
  monitor::CMonitorApp::Arguments arguments = monitor::CMonitorApp::ParseArguments(argc, argv);
  if (arguments.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arguments.version) {
    std::puts("KESTREL_monitor " KESTREL_VERSION);
    return 0;
  }
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "KESTREL_monitor: %s\n%s", arguments.error.c_str(), kUsage);
    return 2;
  }
  // A window shows the board at its own pace, whatever KESTREL_SIM asks of the clock.
  machine::PinRealTime();
  monitor::CMonitorApp::Options options = std::move(arguments.options);
  monitor::UseLanguage(arguments.language);  // before the first text
  if (options.grabDir && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  ui::InstallQtTranslations(application, os::UiLanguage());
  ui::SetHelpFile(os::ExecutableFolder() + HelpFileName(os::UiLanguage()));
  monitor::MonitorShell shell(ui::CurrentShell(), !options.grabDir);
  ui::Shell* desktop = ui::SetShell(&shell);
  const int status = monitor::CMonitorApp(std::move(options)).Run();
  ui::SetShell(desktop);
  return status;
}
