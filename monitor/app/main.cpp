// KESTREL_monitor: the monitor program of the KESTREL-1 board.
//   KESTREL_monitor [/board N]            the program, for board N (1-9; default 1)
//   KESTREL_monitor --grab DIR [/board N]  offscreen: a picture of every page into DIR, then exit
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "monitor/app/CMonitorApp.h"
#include "monitor/app/MonitorShell.h"
#include "platform/clock/MachineClock.h"
#include "platform/os/Modules.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/Shell.h"

namespace {

constexpr char kUsage[] =
    "The monitor of the KESTREL-1 board: DSP memory and programs, signals, the VORNEX mezzanine\n"
    "and the hardware tests, in a window.\n"
    "Usage: KESTREL_monitor [/board N] [--grab DIR]\n"
    "  /board N     the board to open: 1-9, then the characters after '9' for 10-16 (default 1)\n"
    "  --grab DIR   offscreen: save a picture of every page as DIR/NNN.png, then exit\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n";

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
  if (options.grabDir && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  ui::InstallQtTranslations(application, ui::kProgramLanguage);  // Qt's own texts stay English without it
  ui::SetHelpFile(os::ExecutableFolder() + "KESTREL_monitor.html");
  monitor::MonitorShell shell(ui::CurrentShell(), !options.grabDir);
  ui::Shell* desktop = ui::SetShell(&shell);
  const int status = monitor::CMonitorApp(std::move(options)).Run();
  ui::SetShell(desktop);
  return status;
}
