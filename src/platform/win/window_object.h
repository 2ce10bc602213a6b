// Inside the layer: every window (frame, client, frame controls, menus, dialogs and their
// controls, help instances) is a WindowObject in one handle table.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

class QWidget;
class QFont;
class QPoint;

namespace zyl::win {

class WindowObject {
 public:
  WindowObject() = default;
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;
  virtual ~WindowObject() = default;

  // What the platform does for a message the window's procedure leaves to the default
  // (WinDefWindowProc, WinDefDlgProc and the layer's own windows).
  virtual MRESULT DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual QWidget* Widget() { return nullptr; }
  virtual BOOL SetText(std::string_view cp437);
  virtual std::string Text() const { return text_; }
  // PP_FONTNAMESIZE: sets the widget's font (menus also their submenus).
  virtual BOOL SetPresFont(const QFont& font);
  // Called once on the window thread when the handle is destroyed; children go first.
  virtual void Destroy() {}

  HWND hwnd = NULLHANDLE;
  ULONG id = 0;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  PFNWP proc = nullptr;  // the application's procedure; nullptr: DefaultProc only

 protected:
  std::string text_;
};

// The handle table; safe from any thread.
HWND Register(std::shared_ptr<WindowObject> window);
std::shared_ptr<WindowObject> Find(HWND hwnd);
std::vector<HWND> ChildrenOf(HWND parent);  // in creation order
// Destroys the window and its children (WM_DESTROY to each, then Destroy()); window thread.
void DestroyTree(HWND hwnd);

// Calls the window's procedure, or DefaultProc when it has none; window thread.
MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

bool IsWindowThread();
// Runs fn on the window thread; with wait, returns when fn has run (at once on that thread).
void RunOnWindowThread(std::function<void()> fn, bool wait);
// The screen lock: the window thread holds it from here on, except while its event loop sleeps.
void HoldScreenWhileAwake();
// Owns the lock when the window thread sleeps: the caller may then use its windows' widgets
// and backing stores as the window thread would.
std::unique_lock<std::mutex> TakeScreenIfWindowThreadSleeps();
// True once the window thread lets go of the screen lock in GLib's poll.
bool WindowThreadSleepsInGLibPoll();
// From a host thread: fn runs with the screen lock held, at once while the window thread sleeps,
// or on the window thread just before it next sleeps. False when the window thread never lets
// go of the lock (its loop is not GLib's); then fn is not run.
bool DoWithScreen(std::function<void()> fn);

// The thread that serves timer ticks takes the window thread's part while this lives, when the
// window thread sleeps in the program's loop waiting for messages (held() tells): it may then
// dispatch a message as the window thread would, which meanwhile stays parked.
class BorrowedWindowThread {
 public:
  BorrowedWindowThread();
  ~BorrowedWindowThread();
  BorrowedWindowThread(const BorrowedWindowThread&) = delete;
  BorrowedWindowThread& operator=(const BorrowedWindowThread&) = delete;
  bool held() const { return lock_.owns_lock(); }
  void Release();

 private:
  std::unique_lock<std::mutex> lock_;
};
// On a thread holding a borrowed window thread: gives it back for as long as this lives (a call
// made on the window thread), and takes it again once the window thread sleeps. Elsewhere nothing.
class LetGoOfBorrowedWindowThread {
 public:
  LetGoOfBorrowedWindowThread();
  ~LetGoOfBorrowedWindowThread();
  LetGoOfBorrowedWindowThread(const LetGoOfBorrowedWindowThread&) = delete;
  LetGoOfBorrowedWindowThread& operator=(const LetGoOfBorrowedWindowThread&) = delete;

 private:
  std::unique_lock<std::mutex>* lock_;
};
// Window thread: it waits in the program's loop (WinGetMsg) for posted messages, outside every
// nested loop, and that loop dispatches the ticks it takes.
bool LoopWaitsForPostedMessages();

// Nested loop on the window thread: Qt events and the layer's posted messages keep being
// dispatched (timers tick) until done() returns true. Used by dialogs, menus and message boxes.
void RunModalLoop(const std::function<bool()>& done);

// Fonts by presentation-parameter text ("8.Helv", "12.Tms Rmn", "10.System Proportional").
QFont FontFromName(std::string_view pointsDotFace);

// Desktop coordinates have their origin at the lower-left corner of the primary screen's work
// area (the screen less the desktop's panels), y up. In Qt's global coordinates that corner is
// the area's left edge and the line just below it.
QPoint DesktopOrigin();
// A desktop point in Qt's global coordinates, and back.
QPoint QtGlobalOf(LONG x, LONG y);
POINTL DesktopPointOf(const QPoint& global);

}  // namespace zyl::win
