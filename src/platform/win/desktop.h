// Inside the window manager: what the layer tells the desktop's window manager about its
// top-level windows, and what it reads back (the work area, iconified or not), on X.
#pragma once

#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

class QScreen;
class QWidget;

namespace zyl::win {

// What a top-level window offers the window manager: the frame moves, minimizes and closes and
// draws its own decoration; a dialog has the window manager's title bar and border and moves
// and closes. Neither is resized, maximized or made full-screen.
enum class WindowFunctions { kFrame, kDialog };
void SetWindowFunctions(QWidget* window, WindowFunctions functions);

// Whether a window manager runs on the desktop (on X, one that announces itself as EWMH asks).
// Other platforms place and minimize windows themselves: true.
bool HasWindowManager();

// The screen less the desktop's panels, in Qt's coordinates: the window manager's work area
// where it publishes one, otherwise the screen less the struts that dock windows reserve.
QRect WorkArea(const QScreen* screen);

// Room a window manager's decoration takes beside a window: its title bar above, its border on
// every side.
constexpr int kTitleAllowance = 32;
constexpr int kFrameAllowance = 4;
// Where a decorated window's own rectangle may lie in a work area, its decoration still inside.
inline QRect RoomForDecoratedWindow(const QRect& workArea) {
  return workArea.adjusted(kFrameAllowance, kTitleAllowance, -kFrameAllowance, -kFrameAllowance);
}

// Whether the window manager offers to move the window (on X, as its allowed actions say; with
// none said, it may). Some leave a frame that draws its own decoration to move itself.
bool WindowManagerMoves(const QWidget* window);

// The band a dock reserves along the root window's edges, as _NET_WM_STRUT_PARTIAL gives it:
// left, right, top, bottom, then the start and end of each band along its edge.
constexpr std::size_t kStrutValues = 12;
using Strut = std::array<std::uint32_t, kStrutValues>;
// A screen's rectangle in the root window's pixels less the bands the struts reserve across it.
QRect LessStruts(QRect area, const std::vector<Strut>& struts, QSize root);

// Where a top-level window stands on the screen, in Qt's coordinates, asked of the window system:
// inside a compositor's own frame (XWayland under weston) Qt knows only its place in that frame.
QPoint PlaceOnScreen(const QWidget* window);

// Whether the window manager shows the window as iconified (on X, its WM_STATE). Other
// platforms: true once Qt has minimized it.
bool IsIconified(const QWidget* window);

}  // namespace zyl::win
