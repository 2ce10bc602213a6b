// Test seams of the window manager and graphics.
#include <QCoreApplication>

#include "platform/dos/threads.h"
#include "platform/gpi/presentation_space.h"
#include "platform/gpi/surface.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/help_hook.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::testing {
namespace {

// Lets a test make chosen calls fail, run the window thread's work by hand, read back drawn pixels
// and clear the window manager between tests. The failure counts sit in one map behind a mutex.
// Pumping and most of the reset act only on the window thread; elsewhere they return early.
constexpr int kThreadsIdleWaitMs = 5000;
constexpr int kPumpRounds = 1000;
constexpr int kQuietRounds = 3;

// Runs Qt's events first, then drains the message queue. The result tells only whether a message
// was taken; WM_QUIT counts but is not dispatched.
bool PumpOnce() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  win::PostedMessage message{};
  bool any = false;
  while (win::TakeFromQueue(&message)) {
    any = true;
    if (message.msg != WM_QUIT) win::Dispatch(message.hwnd, message.msg, message.mp1, message.mp2);
  }
  return any;
}

}  // namespace

void PumpMessages() {
  if (!win::IsWindowThread()) return;
  // A few rounds more than needed: a call run in one round (a repaint) posts Qt events for
  // the next.
  int quietRounds = 0;
  // An empty round adds to the quiet count and a message resets it: with the last message in round
  // 2, the loop ends after round 5. The upper bound stops messages that keep posting new ones.
  for (int round = 0; round < kPumpRounds && quietRounds < kQuietRounds; ++round) {
    quietRounds = PumpOnce() ? 0 : quietRounds + 1;
  }
}

void WaitForThreads() { zyl::dos::WaitForThreadsIdle(kThreadsIdleWaitMs); }

LONG ReadPixel(HWND hwnd, LONG x, LONG y) {
  auto window = std::dynamic_pointer_cast<gpi::SurfaceWindow>(win::Find(hwnd));
  if (!window) return -1;
  auto surface = window->WindowSurface();
  std::lock_guard lock(surface->mutex);
  QRect area = window->ClientOnly() ? surface->client : QRect(QPoint(0, 0), surface->image.size());
  if (x < 0 || y < 0 || x >= area.width() || y >= area.height()) return -1;
  // y counts up from the bottom, image rows down from the top: height 100, area.y() 10 and y 0
  // give row 89.
  int row = surface->image.height() - 1 - (area.y() + y);
  int column = area.x() + x;
  if (!surface->image.valid(column, row)) return -1;
  return static_cast<LONG>(surface->image.pixel(column, row) & 0xFFFFFFU);
}

void Reset() {
  ClearFailures();
  SetMessageBoxHandler(nullptr);
  SetDialogHook(nullptr);
  SetControlTextObserver(nullptr);
  win::SetHelpRequestHandler(nullptr);
  if (!win::IsWindowThread()) return;
  win::SetClosing(true);
  win::AbandonPendingCalls();
  win::EndOpenMessageBoxes();
  PumpMessages();
  win::StopAllTimers();
  win::EndPointerOverride();
  win::DestroyAllWindows();
  gpi::EndAllPresentationSpaces();
  gpi::EndAllBitmaps();
  win::ClearQueue();
  QCoreApplication::sendPostedEvents();
  win::SetClosing(false);
}

}  // namespace zyl::testing
