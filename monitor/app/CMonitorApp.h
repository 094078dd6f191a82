#pragma once
// The monitor program: start-up (libraries, board, checks, configuration),
// then the main window until the user closes it. Start-up failures are shown
// with the stop icon and end the program with a non-zero status; the main
// window is never shown then.

#include <QObject>

#include <memory>
#include <optional>
#include <string>

#include "monitor/core/LibraryBinding.h"

namespace monitor {

class CKESTREL_monitorDlg;

class CMonitorApp : public QObject {
 public:
  struct Options {
    std::string commandLine;           // the platform's command line ("/board N")
    std::optional<std::string> grabDir;  // --grab DIR: show every page offscreen, save pictures, exit
    LibraryFiles libraries;
  };
  struct Arguments {
    Options options;
    bool help = false;  // --help or -h: print the usage, start nothing
    bool version = false;  // --version: print the version, start nothing
    std::string language;  // --lang en|ru; empty: the locale's (chosen before anything starts)
    std::string error;  // a malformed option, named; nothing starts
  };

  // The arguments with --grab DIR and --lang L taken out; the rest is the command line.
  // Other "--" options are refused: a mistyped option must not start the
  // program as if it were not there.
  static Arguments ParseArguments(int argc, const char* const* argv);

  explicit CMonitorApp(Options options);
  ~CMonitorApp() override;

  // Start-up and the main window; the exit status.
  int Run();

  // The steps before the window is shown; false (after telling the user)
  // when the program must end.
  bool StartUp(CKESTREL_monitorDlg& window);

  // While a window is attached, F1 and the accelerators reach it.
  void Attach(CKESTREL_monitorDlg& window);
  void Detach();

 protected:
  // F1 opens the help of the page shown; accelerators reach the main window;
  // the report view's browser gets no right-button clicks.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int RunWindow(CKESTREL_monitorDlg& window);

  Options m_options;
  CKESTREL_monitorDlg* m_pMainWnd = nullptr;
};

}  // namespace monitor
