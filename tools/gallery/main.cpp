// A gallery of the user-interface parts, for a person to look at: the main
// window built from its template with a page, the hex editor, the graph as
// oscilloscope and as spectrum, and the progress window.
//   kestrel_gallery             shows them
//   kestrel_gallery --grab DIR  writes DIR/<name>.png of each and exits (offscreen)
#include "Gallery.h"
#include "monitor/pages/CProgressDialog.h"

// After the project's headers: CLI11's local statics make the compiler declare
// the module handle that platform/os/Resources.h declares with C linkage.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Grab(QWidget& w, const QDir& dir, const std::string& name) {
  const QString path = dir.filePath(QString::fromStdString(name) + ".png");
  if (w.grab().save(path)) return true;
  std::fprintf(stderr, "kestrel_gallery: cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

// On screen: every exhibit in its window, and the progress window stepping on
// a timer, until the windows are closed.
int Show(QApplication& app, std::vector<Exhibit>& exhibits) {
  for (Exhibit& e : exhibits) {
    e.window->setWindowTitle(QString::fromStdString(e.name));
    e.window->show();
  }
  monitor::CProgressDialog* progress = monitor::CProgressDialog::Open(0, 0, 100, nullptr);
  int position = 0;
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    position = (position + 1) % 101;
    if (progress && !monitor::CProgressDialog::Step(progress, position)) step.stop();
  });
  step.start(50);
  const int status = app.exec();
  if (progress) monitor::CProgressDialog::Close(progress);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Shows the user-interface parts (the main window with a page, the hex editor, the graph, the progress window)."};
  std::string grabDir;
  cli.add_option("--grab", grabDir, "write DIR/<name>.png of each part offscreen instead, then exit");
  CLI11_PARSE(cli, argc, argv);
  const bool grab = !grabDir.empty();
  if (grab && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!grab && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "kestrel_gallery: no display to show the parts on; use --grab DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  std::vector<Exhibit> exhibits = BuildExhibits();
  if (!grab) return Show(app, exhibits);
  QDir dir(QString::fromStdString(grabDir));
  if (!dir.mkpath(".")) {
    std::fprintf(stderr, "kestrel_gallery: cannot create %s\n", grabDir.c_str());
    return 1;
  }
  bool ok = true;
  for (Exhibit& e : exhibits) {
    e.window->show();
    ok = Grab(*e.window, dir, e.name) && ok;
  }
  QWidget owner;
  owner.resize(600, 300);
  owner.show();
  monitor::CProgressDialog* progress = monitor::CProgressDialog::Open(0, 0, 100, &owner);
  if (!progress) return 1;
  monitor::CProgressDialog::Step(progress, 40);
  ok = Grab(*progress, dir, "progress") && ok;
  monitor::CProgressDialog::Close(progress);
  return ok ? 0 : 1;
}
