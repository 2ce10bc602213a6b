// Inside the window manager: handles, the posted-message queue, modal nesting, widget lookup.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/types.h"

class QWidget;

namespace zyl::win {

// One counter for every kind of handle, so that a handle is never reused or confused with
// another kind; starts above the special window values.
LHANDLE NewHandle();

struct PostedMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};
// Posted messages; WM_TIMER (same window and id) and WM_PAINT (same window) are coalesced.
void PostToQueue(const PostedMessage& message);
bool TakeFromQueue(PostedMessage* message);
void ClearQueue();
// Dispatches what is queued now; used by nested loops.
void DispatchQueued();

// While a nested loop runs inside the layer (dialogs, message boxes), posted messages are
// dispatched from inside it.
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

// Runs fn on the window thread and waits; false when it was not run because the layer is
// closing (WinTerminate) or there is no window thread.
bool RunOnWindowThreadAndWait(const std::function<void()>& fn);
// Set while WinTerminate or Reset ends the layer: waits from workers are abandoned.
bool IsClosing();
void SetClosing(bool closing);
// Ends waits of workers that have not started running on the window thread yet.
void AbandonPendingCalls();

// The window a widget stands for (NULLHANDLE for widgets that are not windows).
void TagWidget(QWidget* widget, HWND hwnd);
HWND WindowOfWidget(const QWidget* widget);

// Ends a pointer set while none of our windows was there to carry it.
void EndPointerOverride();

void StopTimersOf(HWND hwnd);
void StopAllTimers();
// Ends every message box still open (MBID_ERROR).
void EndOpenMessageBoxes();
// Destroys every window left in the table.
void DestroyAllWindows();

}  // namespace zyl::win
