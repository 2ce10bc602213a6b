// Inside the window manager: handles, the posted-message queue, modal nesting, widget lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/handles.h"
#include "platform/types.h"

class QWidget;

namespace zyl::win {

// The layer's one handle counter.
using base::NewHandle;

// Gives the graphics service its way to the window thread (WinInitialize).
void LetDrawingReachTheWindowThread();

struct PostedMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};
// Posted messages; WM_TIMER (same window and id) and WM_PAINT (same window) are coalesced.
void PostToQueue(const PostedMessage& message);
// Posts the messages as one: the window thread takes none of them before all are queued.
void PostTogether(const PostedMessage* messages, std::size_t count);
bool TakeFromQueue(PostedMessage* message);
bool QueueIsEmpty();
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
// A run on the thread that serves timer ticks is about to call something that may block: ticks
// due meanwhile are served by a stand-in. Elsewhere nothing.
void TicksMayBeHeldUp();
void StopAllTimers();
// Ends every message box still open (MBID_ERROR).
void EndOpenMessageBoxes();
// Destroys every window left in the table.
void DestroyAllWindows();

}  // namespace zyl::win
