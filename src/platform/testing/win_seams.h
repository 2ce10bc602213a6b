// Test seams of the window manager and graphics. Chosen explicitly by tests; the product never
// calls them.
#pragma once

#include <functional>
#include <string>

#include "platform/testing/failures.h"
#include "platform/types.h"

namespace zyl::testing {

struct MessageBoxCall {
  HWND parent;
  HWND owner;
  std::string text;   // code page 437, as the program passed it
  std::string title;  // code page 437
  ULONG id;
  ULONG style;
  bool fromWindowThread;
};
// While set, WinMessageBox shows nothing: it records the call and returns the handler's answer.
// The handler runs on the window thread (a worker's call is marshalled there, and the worker
// waits). Pass nullptr to show real boxes again.
void SetMessageBoxHandler(std::function<ULONG(const MessageBoxCall&)> handler);

// Dispatches posted messages (WM_TIMER, WM_PAINT ...) and Qt events until the queue is empty.
void PumpMessages();
// Waits until no logical thread body is running.
void WaitForThreads();

// The colour of a pixel of the window's surface, in the platform's coordinates of that window
// (origin lower-left); 0xRRGGBB, or -1 outside the window.
LONG ReadPixel(HWND hwnd, LONG x, LONG y);

// Back to a clean layer: failures cleared, handlers removed, windows and timers destroyed.
void Reset();

}  // namespace zyl::testing
