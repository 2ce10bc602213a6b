// Mouse pointers: the program's pointer resources and the system's arrow and wait pointers.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <map>
#include <mutex>

#include "platform/gpi/bitmap_file.h"
#include "platform/resources.h"
#include "platform/win.h"
#include "platform/win/frame.h"
#include "platform/win/layer.h"

namespace zyl::win {
namespace {

constexpr QRgb kTransparentKey = 0xFF00FF;
constexpr int kHotSpot = 16;

std::mutex pointerMutex;
std::map<HPOINTER, QCursor>& pointers() {
  static std::map<HPOINTER, QCursor> p;
  return p;
}
std::map<LONG, HPOINTER>& systemPointers() {
  static std::map<LONG, HPOINTER> s;
  return s;
}

HPOINTER AddPointer(const QCursor& cursor) {
  HPOINTER hptr = NewHandle();
  std::lock_guard lock(pointerMutex);
  pointers().emplace(hptr, cursor);
  return hptr;
}

QCursor CursorFromBitmap(const res::Binary& file) {
  QImage image = gpi::ReadBitmapFile(file).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] & 0xFFFFFFU) == kTransparentKey) row[x] = 0;
    }
  }
  // Scaled whole pixel by whole pixel to the screen's pixels, so that it stays sharp.
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  if (ratio > 1.0) {
    image = image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(ratio);
  }
  return QCursor(QPixmap::fromImage(image), kHotSpot, kHotSpot);
}

bool overriding = false;  // window thread only

// The pointer shows over the window under the mouse, or else the active one. In a frame only
// the client carries it, reset to the arrow when the mouse enters it; the frame's controls keep
// the arrow. With none of our windows there yet (the wait pointer during start-up) it holds over
// every window until another is set, the mouse enters a client or start-up ends.
void ShowPointer(const QCursor& cursor) {
  EndPointerOverride();
  QWidget* target = QApplication::widgetAt(QCursor::pos());
  if (target == nullptr) target = QApplication::activeWindow();
  if (target == nullptr) {
    QApplication::setOverrideCursor(cursor);
    overriding = true;
    return;
  }
  if (auto frame = FrameOfWidget(target)) {
    if (auto client = Find(frame->client)) client->Widget()->setCursor(cursor);
    return;
  }
  target->window()->setCursor(cursor);
}

}  // namespace

void EndPointerOverride() {
  if (!overriding) return;
  overriding = false;
  QApplication::restoreOverrideCursor();
}

}  // namespace zyl::win

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG idres) {
  const zyl::res::Binary* file = zyl::res::FindPointer(idres);
  if (file == nullptr || QApplication::instance() == nullptr) return NULLHANDLE;
  HPOINTER hptr = NULLHANDLE;
  zyl::win::RunOnWindowThreadAndWait(
      [&] { hptr = zyl::win::AddPointer(zyl::win::CursorFromBitmap(*file)); });
  return hptr;
}

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
  Qt::CursorShape shape = iptr == SPTR_WAIT    ? Qt::WaitCursor
                          : iptr == SPTR_ARROW ? Qt::ArrowCursor
                                               : Qt::BlankCursor;
  if (shape == Qt::BlankCursor) return NULLHANDLE;
  {
    std::lock_guard lock(zyl::win::pointerMutex);
    auto it = zyl::win::systemPointers().find(iptr);
    if (it != zyl::win::systemPointers().end()) return it->second;
  }
  HPOINTER hptr = zyl::win::AddPointer(QCursor(shape));
  std::lock_guard lock(zyl::win::pointerMutex);
  return zyl::win::systemPointers().emplace(iptr, hptr).first->second;
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
  QCursor cursor;
  {
    std::lock_guard lock(zyl::win::pointerMutex);
    auto it = zyl::win::pointers().find(hptrNew);
    if (it == zyl::win::pointers().end()) return FALSE;
    cursor = it->second;
  }
  zyl::win::RunOnWindowThreadAndWait([&] { zyl::win::ShowPointer(cursor); });
  return TRUE;
}
