// Inside the window manager: what the frame's system menu does beyond Qt's own window calls,
// so that Move and Minimize work with and without a window manager on the desktop.
#pragma once

class QWidget;

namespace zyl::win {

// The frame follows the mouse and the arrow keys until a click or Enter; Escape puts it back.
void StartMoveTracking(QWidget* frame);

// Minimized by the window manager, or, with none running or one that leaves the frame as it was,
// shown as an icon at the lower-left corner of the desktop until that icon is opened again
// (double click or Enter).
void MinimizeFrame(QWidget* frame);

}  // namespace zyl::win
