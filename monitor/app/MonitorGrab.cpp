#include "monitor/app/MonitorGrab.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdio>

#include "monitor/app/CKESTREL_monitorDlg.h"
#include "monitor/pages/CSignalPage.h"
#include "monitor/signal/CGraphCtrl.h"
#include "platform/clock/MachineClock.h"

namespace monitor {

namespace {

// A page with a refresh timer gets time for a few refreshes before its picture.
constexpr int kSettleMs = 40;
constexpr int kLiveSettleMs = 400;
constexpr int kShowTimeoutMs = 2000;
// A spectrum averages sixteen blocks of the 100 ms tick.
constexpr int kSpectrumSettleMs = 2000;

// Settle times are the machine's: a board model behind the wall clock gets
// its refreshes in before the picture.
void RunEventsFor(int ms) {
  const auto end = machine::Clock::now() + std::chrono::milliseconds(ms);
  while (machine::Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool WaitUntilShown(const CKESTREL_monitorDlg& window, int index) {
  const auto end = machine::Clock::now() + std::chrono::milliseconds(kShowTimeoutMs);
  while (window.CurrentPage() != index && machine::Clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return window.CurrentPage() == index;
}

// Written whole or not at all: a file that cannot be finished (a full disk)
// leaves nothing behind. The bytes are made first and written in one go, and
// the write is checked before the file takes its name (a commit alone would
// not notice a buffered write that failed).
bool WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit()) return true;
  std::fprintf(stderr, "KESTREL_monitor: cannot write %s\n", path.toLocal8Bit().constData());
  return false;  // not committed: the file is discarded
}

bool Save(CKESTREL_monitorDlg& window, const QDir& folder, const QString& name) {
  QByteArray png;
  QBuffer buffer(&png);
  return buffer.open(QIODevice::WriteOnly) && window.grab().save(&buffer, "PNG") &&
         WriteWhole(folder.filePath(name + ".png"), png);
}

// F7 as a user presses it on the graph: the signal page switches its mode.
void PressF7(CSignalPage& page) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_F7, Qt::NoModifier);
    QCoreApplication::sendEvent(page.Graph(), &key);
  }
}

// A signal page is seen in its second mode too (NNN-spectrum.png), then left as it was.
bool SaveSpectrum(CKESTREL_monitorDlg& window, CSignalPage& page, const QDir& folder, const QString& name) {
  PressF7(page);
  RunEventsFor(kSpectrumSettleMs);
  const bool ok = Save(window, folder, name + "-spectrum");
  PressF7(page);
  return ok;
}

}  // namespace

bool GrabPages(CKESTREL_monitorDlg& window, const std::string& dir) {
  QDir folder(QString::fromStdString(dir));
  if (!folder.mkpath(".")) {
    std::fprintf(stderr, "KESTREL_monitor: cannot write into %s\n", dir.c_str());
    return false;
  }
  QByteArray list;
  if (!window.Create(nullptr)) return false;
  window.show();
  auto* tree = static_cast<QTreeWidget*>(window.Item(CKESTREL_monitorDlg::kTree));
  bool ok = true;
  const auto& pages = window.Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const int index = static_cast<int>(i);
    if (QTreeWidgetItem* item = window.TreeItem(pages[i].page)) tree->setCurrentItem(item);
    if (!WaitUntilShown(window, index)) {
      std::fprintf(stderr, "KESTREL_monitor: page %d did not show\n", index);
      ok = false;
      continue;
    }
    RunEventsFor(pages[i].page->AnyTimerRunning() ? kLiveSettleMs : kSettleMs);
    const QString name = QString("%1").arg(index, 3, 10, QChar('0'));
    ok = Save(window, folder, name) && ok;
    if (auto* signal = dynamic_cast<CSignalPage*>(pages[i].page)) ok = SaveSpectrum(window, *signal, folder, name) && ok;
    list += (name + '\t' + QString::fromStdString(window.TitlePath(index)) + '\n').toUtf8();
  }
  ok = WriteWhole(folder.filePath("pages.txt"), list) && ok;
  window.close();
  QCoreApplication::processEvents();
  return ok;
}

}  // namespace monitor
