// A gallery of the user-interface parts, for a person to look at: the main
// window built from its template with a page, the hex editor, the graph as
// oscilloscope and as spectrum, and the progress window.
//   kestrel_gallery             shows them
//   kestrel_gallery --grab DIR  writes DIR/<name>.png of each and exits (offscreen)
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Gallery.h"
#include "monitor/tests/CProgressDialog.h"

namespace {

bool Grab(QWidget& w, const QDir& dir, const std::string& name) {
  const QString path = dir.filePath(QString::fromStdString(name) + ".png");
  if (w.grab().save(path)) return true;
  std::fprintf(stderr, "gallery: cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* grabDir = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc) grabDir = argv[++i];
  if (grabDir && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<Exhibit> exhibits = BuildExhibits();
  if (!grabDir) {
    for (Exhibit& e : exhibits) {
      e.window->setWindowTitle(QString::fromStdString(e.name));
      e.window->show();
    }
    CProgressDialog* progress = CProgressDialog::Open(0, 0, 100, nullptr);
    for (int i = 0; i <= 100 && CProgressDialog::Step(progress, i); i = (i + 1) % 100) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      if (exhibits.front().window->isHidden()) break;
    }
    CProgressDialog::Close(progress);
    return 0;
  }
  QDir dir(QString::fromLocal8Bit(grabDir));
  if (!dir.mkpath(".")) {
    std::fprintf(stderr, "gallery: cannot create %s\n", grabDir);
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
  CProgressDialog* progress = CProgressDialog::Open(0, 0, 100, &owner);
  if (!progress) return 1;
  CProgressDialog::Step(progress, 40);
  ok = Grab(*progress, dir, "progress") && ok;
  CProgressDialog::Close(progress);
  return ok ? 0 : 1;
}
