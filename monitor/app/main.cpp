// KESTREL_monitor: the monitor program of the KESTREL-1 board.
//   KESTREL_monitor [/board N]            the program, for board N (1-9; default 1)
//   KESTREL_monitor --grab DIR [/board N]  offscreen: a picture of every page into DIR, then exit
#include <QApplication>

#include <cstdlib>

#include "monitor/app/CMonitorApp.h"
#include "monitor/app/MonitorShell.h"
#include "platform/os/Modules.h"
#include "platform/ui/Shell.h"

int main(int argc, char** argv) {
  CMonitorApp::Options options = CMonitorApp::ParseArguments(argc, argv);
  if (options.grabDir && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  ui::SetHelpFile(os::ExecutableFolder() + "KESTREL_monitor.html");
  MonitorShell shell(ui::CurrentShell(), !options.grabDir);
  ui::Shell* desktop = ui::SetShell(&shell);
  const int status = CMonitorApp(std::move(options)).Run();
  ui::SetShell(desktop);
  return status;
}
