/*
 * Parses the program's arguments, runs start-up and the main window, and filters the application's
 * input while a window is attached. Run makes the window, and StartUp hands it the board facade
 * and then checks and initialises the board. Only if that succeeds does RunWindow attach the event
 * filter, then either grab every page offscreen or run the window modally, then detach. Start-up
 * failures beep, show a stop box and give status 1.
 */
#include "monitor/app/CMonitorApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <string>
#include <string_view>

#include "monitor/app/CKESTREL_monitorDlg.h"
#include "monitor/app/MonitorGrab.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CMonitorException.h"
#include "monitor/core/CommandLine.h"
#include "monitor/core/StartUp.h"
#include "platform/kernel/Pnp.h"
#include "platform/os/Language.h"
#include "platform/ui/StringTable.h"

namespace monitor {

namespace {

// Accelerator table 180.
struct Accelerator {
  int key;
  uint32_t command;
};
constexpr Accelerator kAccelerators[] = {{Qt::Key_F11, CKESTREL_monitorDlg::kCmdMaximise}};

constexpr char kBrowserWindowClass[] = "Internet Explorer_Server";

void ShowFailure(uint32_t id, const std::string& text) {
  QApplication::beep();
  ui::MessageBoxText(nullptr, id, text, "KESTREL_monitor", ui::kMbOk | ui::kMbIconStop);
}

}  // namespace

// Options are read left to right until the first error, and the arguments after it are not
// examined. Every argument that does not start with "--" is kept, with argv[0] first, and the kept
// arguments are joined into the command line. For example, "prog --lang ru /board 2" gives
// language "ru" and a command line joined from "prog", "/board" and "2".
CMonitorApp::Arguments CMonitorApp::ParseArguments(int argc, const char* const* argv) {
  Arguments arguments;
  Options& options = arguments.options;
  // The fixed name stands in when argc is 0, so the joined command line always has a first word.
  std::vector<const char*> rest{argc > 0 ? argv[0] : "KESTREL_monitor"};
  for (int i = 1; i < argc && arguments.error.empty(); ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      arguments.help = true;
    } else if (argument == "--version") {
      arguments.version = true;
    } else if (argument == "--grab") {
      // An empty name would fill the current folder with pictures.
      if (i + 1 < argc && *argv[i + 1] != '\0') {
        options.grabDir = argv[++i];
      } else {
        arguments.error = "--grab needs a folder";
      }
    } else if (argument == "--lang") {
      // The tag is consumed only when LanguageFromTag accepts it; otherwise the option is an error
      // and the tag is not taken as a command-line word.
      if (i + 1 < argc && os::LanguageFromTag(argv[i + 1])) {
        arguments.language = argv[++i];
      } else {
        arguments.error = "--lang needs en or ru";
      }
    } else if (argument.starts_with("--")) {
      arguments.error = "unknown option '" + std::string(argument) + "'";
    } else {
      rest.push_back(argv[i]);
    }
  }
  options.commandLine = JoinCommandLine(static_cast<int>(rest.size()), rest.data());
  return arguments;
}

CMonitorApp::CMonitorApp(Options options) : m_options(std::move(options)) {}

CMonitorApp::~CMonitorApp() = default;

int CMonitorApp::Run() {
  auto window = std::make_unique<CKESTREL_monitorDlg>();
  // The status stays 1 unless start-up succeeds.
  int status = 1;
  if (StartUp(*window)) status = RunWindow(*window);
  // This runs whether or not start-up succeeded, and always before the window is freed.
  window->DestroyWindow();
  window.reset();
  return status;
}

bool CMonitorApp::StartUp(CKESTREL_monitorDlg& window) {
  const BoardOption option = ParseBoardOption(m_options.commandLine);
  if (!option.valid) {
    // The index never reaches the board tables.
    const QString format = ui::LoadText(os::ExecutableModule(), kMsgBadBoardOption);
    ShowFailure(kMsgBadBoardOption, ui::FormatText(format.toStdString().c_str(), option.given.c_str()));
    return false;
  }
  try {
    // SetDevice comes first so Device() is non-null for both checks. If either check throws, the
    // facade stays owned by the window.
    window.SetDevice(std::make_unique<CBoardDevice>(option.board, m_options.libraries));
    CheckBoard(*window.Device());
    InitializeBoard(*window.Device());
    return true;
  } catch (const CMonitorException& e) {
    // A machine that refused to boot shows as no board: its reason goes first.
    if (const std::string refusal = kernel::BootRefusal(); !refusal.empty()) std::fprintf(stderr, "%s\n", refusal.c_str());
    ShowFailure(e.StringId(), e.Message());
  } catch (...) {
    // Anything else ends the program without a word, as a failed start-up does.
  }
  return false;
}

int CMonitorApp::RunWindow(CKESTREL_monitorDlg& window) {
  Attach(window);
  int status = 0;
  if (m_options.grabDir) {
    // In grab mode the status is 0 only when every picture and the list were written. A modal run
    // always gives 0, however the window closes.
    status = GrabPages(window, *m_options.grabDir) ? 0 : 1;
  } else {
    window.DoModal(nullptr);
  }
  Detach();
  return status;
}

void CMonitorApp::Attach(CKESTREL_monitorDlg& window) {
  m_pMainWnd = &window;
  qApp->installEventFilter(this);
}

void CMonitorApp::Detach() {
  qApp->removeEventFilter(this);
  m_pMainWnd = nullptr;
}

bool CMonitorApp::eventFilter(QObject* watched, QEvent* event) {
  // While no window is attached, every event passes through untouched.
  if (!m_pMainWnd) return false;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 is caught only without modifiers and is consumed, so no widget receives it.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      ui::CurrentShell().ShowHelp(m_pMainWnd->HelpContextShown());
      return true;
    }
    for (const Accelerator& a : kAccelerators)
      if (key->key() == a.key && key->modifiers() == Qt::NoModifier) {
        m_pMainWnd->Command(a.command);
        return true;
      }
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Right-button presses and double clicks on a widget whose object name matches the browser
    // class are swallowed. Every other event returns false so that Qt delivers it normally.
    if (mouse->button() == Qt::RightButton && widget && widget->objectName() == kBrowserWindowClass) return true;
  }
  return false;
}

}  // namespace monitor
