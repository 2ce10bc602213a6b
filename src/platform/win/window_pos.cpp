// Window positions in desktop coordinates, rectangles, invalidation, fonts, focus.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/desktop.h"
#include "platform/win/frame.h"
#include "platform/win/frame_widgets.h"
#include "platform/win/layer.h"

namespace zyl::win {
namespace {

// Where the platform's coordinates of a widget start, in Qt's coordinates of the same space:
// the desktop's origin for a top-level window, the parent's lower-left corner for a child.
QPoint PlatformOrigin(const QWidget* widget) {
  if (widget->isWindow() || widget->parentWidget() == nullptr) return DesktopOrigin();
  return {0, widget->parentWidget()->height()};
}

// The platform's rectangle of a widget: lower-left corner, y up.
QRect PlatformGeometry(const QWidget* widget) {
  const QRect g(widget->isWindow() ? PlaceOnScreen(widget) : widget->pos(), widget->size());
  const QPoint origin = PlatformOrigin(widget);
  return {g.x() - origin.x(), origin.y() - (g.y() + g.height()), g.width(), g.height()};
}

// The inverse of PlatformGeometry: platform y 70 with height 20 in a parent 100 high gives 100 -
// (70 + 20) = 10 again. Both must use the same origin, or a window would drift each time its
// position is read and set back.
QRect QtGeometry(const QWidget* widget, const QRect& platform) {
  const QPoint origin = PlatformOrigin(widget);
  return {origin.x() + platform.x(), origin.y() - (platform.y() + platform.height()),
          platform.width(), platform.height()};
}

// A window placed off every screen's work area comes back wholly onto the nearest one.
QRect OntoAScreen(const QRect& rect) {
  const QScreen* nearest = nullptr;
  qint64 nearestDistance = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = WorkArea(screen);
    if (area.intersects(rect)) return rect;
    const QPoint apart = rect.center() - area.center();
    const qint64 distance = qint64{apart.x()} * apart.x() + qint64{apart.y()} * apart.y();
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = screen;
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) return rect;
  const QRect area = WorkArea(nearest);
  QRect placed = rect;
  placed.moveLeft(
      std::clamp(rect.left(), area.left(), std::max(area.left(), area.right() + 1 - rect.width())));
  placed.moveTop(
      std::clamp(rect.top(), area.top(), std::max(area.top(), area.bottom() + 1 - rect.height())));
  return placed;
}

void ShowFrame(const std::shared_ptr<FrameWindow>& frame, QWidget* widget) {
  if (widget->isVisible()) return;
  widget->show();
  // WM_SHOW is a direct call and WM_PAINT is posted after it, so the client's show handling has
  // finished before that paint is taken from the queue.
  Dispatch(frame->client, WM_SHOW, MPFROMLONG(TRUE), nullptr);
  PostToQueue({frame->client, WM_PAINT, nullptr, nullptr});
}

void HideFrame(const std::shared_ptr<FrameWindow>& frame, QWidget* widget) {
  // A frame already hidden sends nothing, so the client does not get a second WM_SHOW for the same
  // state.
  if (!widget->isVisible()) return;
  widget->hide();
  Dispatch(frame->client, WM_SHOW, MPFROMLONG(FALSE), nullptr);
}

BOOL SetWindowPos(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  auto window = Find(hwnd);
  QWidget* widget = window ? window->Widget() : nullptr;
  if (widget == nullptr) return FALSE;
  QRect current = PlatformGeometry(widget);
  QRect wanted = current;
  if ((fl & SWP_SIZE) != 0) wanted.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
  if ((fl & SWP_MOVE) != 0) wanted.moveTo(x, y);
  auto frame = FindFrame(hwnd);
  if (wanted != current) {
    QRect placed = QtGeometry(widget, wanted);
    if (widget->isWindow() && (fl & SWP_MOVE) != 0) placed = OntoAScreen(placed);
    auto* frameWidget = widget->isWindow() ? dynamic_cast<FrameWidget*>(widget) : nullptr;
    if (frameWidget != nullptr) {
      frameWidget->Place(placed);
    } else {
      widget->setGeometry(placed);
    }
    if (frame && wanted.size() != current.size()) frame->Resized();
  }
  if ((fl & SWP_MINIMIZE) != 0) widget->showMinimized();
  if ((fl & SWP_RESTORE) != 0) widget->showNormal();
  if ((fl & SWP_SHOW) != 0) frame ? ShowFrame(frame, widget) : widget->show();
  if ((fl & SWP_HIDE) != 0) frame ? HideFrame(frame, widget) : widget->hide();
  if ((fl & SWP_ACTIVATE) != 0 && widget->isWindow()) {
    // The offscreen platform cannot raise and says so on every call.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget->raise();
    widget->activateWindow();
  }
  return TRUE;
}

}  // namespace

// With the origin at (0, 1040), the desktop point (100, 40) is (100, 1000) in Qt. DesktopPointOf
// turns it back.
QPoint QtGlobalOf(LONG x, LONG y) {
  const QPoint origin = DesktopOrigin();
  return {origin.x() + x, origin.y() - y};
}

POINTL DesktopPointOf(const QPoint& global) {
  const QPoint origin = DesktopOrigin();
  return {global.x() - origin.x(), origin.y() - global.y()};
}

}  // namespace zyl::win

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  if (zyl::testing::ShouldFail("WinSetWindowPos")) return FALSE;
  BOOL result = FALSE;
  // The lambda writes to a local variable by reference, which works only because this call waits
  // until it has run.
  zyl::win::RunOnWindowThreadAndWait(
      [&] { result = zyl::win::SetWindowPos(hwnd, x, y, cx, cy, fl); });
  return result;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp) {
  auto window = zyl::win::Find(hwnd);
  QWidget* widget = window ? window->Widget() : nullptr;
  if (widget == nullptr || pswp == nullptr) return FALSE;
  BOOL result = FALSE;
  zyl::win::RunOnWindowThreadAndWait([&] {
    // These are the same coordinates that SetWindowPos takes, so a position read here can be
    // passed back unchanged. SWP lists height before width and y before x.
    QRect g = zyl::win::PlatformGeometry(widget);
    ULONG fl = widget->isMinimized() ? SWP_MINIMIZE : 0;
    *pswp = SWP{fl, g.height(), g.width(), g.y(), g.x(), NULLHANDLE, hwnd, 0, 0};
    result = TRUE;
  });
  return result;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prclDest) {
  auto window = zyl::win::Find(hwnd);
  QWidget* widget = window ? window->Widget() : nullptr;
  if (widget == nullptr || prclDest == nullptr) return FALSE;
  BOOL result = FALSE;
  // The rectangle is in the window's own coordinates: it starts at 0, 0, and its right and top are
  // the width and height.
  zyl::win::RunOnWindowThreadAndWait([&] {
    *prclDest = RECTL{0, 0, widget->width(), widget->height()};
    result = TRUE;
  });
  return result;
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN, BOOL fIncludeChildren) {
  auto window = zyl::win::Find(hwnd);
  if (!window) return FALSE;
  zyl::win::RunOnWindowThreadAndWait([&] {
    if (QWidget* widget = window->Widget()) widget->update();
    auto frame = zyl::win::FindFrame(hwnd);
    // A frame passes the paint on to its client, and only when children are included; any other
    // window gets WM_PAINT itself. The message is posted, so the caller does not wait for the
    // painting.
    HWND painted = frame ? (fIncludeChildren != FALSE ? frame->client : NULLHANDLE) : hwnd;
    if (painted != NULLHANDLE) zyl::win::PostToQueue({painted, WM_PAINT, nullptr, nullptr});
  });
  return TRUE;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  auto window = zyl::win::Find(hwnd);
  if (!window || id != PP_FONTNAMESIZE || pbParam == nullptr) return FALSE;
  const auto* text = static_cast<const char*>(pbParam);
  // Reading stops at the first zero or after cbParam bytes, so a text without a terminator is not
  // read past its end.
  std::string name(text, strnlen(text, cbParam));
  BOOL result = FALSE;
  zyl::win::RunOnWindowThreadAndWait(
      [&] { result = window->SetPresFont(zyl::win::FontFromName(name)); });
  return result;
}

HWND WinQueryFocus(HWND) {
  HWND focus = NULLHANDLE;
  // The focus may be on an inner widget, which WindowOfWidget traces up to the nearest registered
  // window. With no focus widget the result is NULLHANDLE.
  zyl::win::RunOnWindowThreadAndWait(
      [&] { focus = zyl::win::WindowOfWidget(QApplication::focusWidget()); });
  return focus;
}

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
  auto window = zyl::win::Find(hwndNewFocus);
  QWidget* widget = window ? window->Widget() : nullptr;
  if (widget == nullptr) return FALSE;
  zyl::win::RunOnWindowThreadAndWait([&] {
    // Qt sends keys to a focus widget only while its window is active, so the window is activated
    // as well as the widget given the focus.
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  });
  return TRUE;
}

HWND WinQueryActiveWindow(HWND) {
  HWND active = NULLHANDLE;
  zyl::win::RunOnWindowThreadAndWait(
      [&] { active = zyl::win::WindowOfWidget(QApplication::activeWindow()); });
  return active;
}
