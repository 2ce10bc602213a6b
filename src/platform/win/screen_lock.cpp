// The screen lock: the window thread holds it whenever it is awake and lets go only while its
// event loop sleeps in poll. A run that takes it may put its drawing on screen itself: the
// window thread is parked outside every Qt call until the run lets go. A run that finds the
// window thread awake leaves the work to it, done just before it sleeps: no wake-up for it.
// The thread that serves timer ticks may take the window thread's part while it sleeps waiting
// for the program's messages: it borrows the window thread and dispatches a tick itself.
#include <QAbstractEventDispatcher>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/threads.h"
#include "platform/win/window_object.h"

// After the platform's types: GLib defines TRUE and FALSE as macros.
#include <glib.h>

namespace zyl::win {
namespace {

std::mutex& screenMutex() {
  static auto* mutex = new std::mutex;  // used by host threads until the process ends
  return *mutex;
}

GPollFunc systemPoll = nullptr;
std::thread::id holder;
std::atomic<bool> letsGoInPoll{false};
// Written by the window thread under the lock as it lets go and once it has it back: it sleeps
// where a posted message would be dispatched next, by the program's own loop.
bool sleepsWaitingForMessages = false;
// The borrowed lock of the thread that holds the window thread's part, or none.
thread_local std::unique_lock<std::mutex>* borrowed = nullptr;

// Work runs left for the window thread. Once it has taken them and is on its way to poll, a run
// waits for the lock instead: the window thread lets go of it in a moment.
struct LeftWork {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
  bool onTheWayToSleep = false;
};

LeftWork& leftWork() {
  static auto* left = new LeftWork;  // used by host threads until the process ends
  return *left;
}

void DoLeftWorkBeforeSleeping() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(leftWork().mutex);
    leftWork().onTheWayToSleep = true;
    work.swap(leftWork().work);
  }
  for (const auto& fn : work) fn();
}

void Woken() {
  std::lock_guard lock(leftWork().mutex);
  leftWork().onTheWayToSleep = false;
}

gint PollWithScreenFree(GPollFD* fds, guint count, gint timeoutMs) {
  if (std::this_thread::get_id() != holder) return systemPoll(fds, count, timeoutMs);
  dos::WakeHeldRuns();
  DoLeftWorkBeforeSleeping();
  sleepsWaitingForMessages = g_main_depth() == 0 && LoopWaitsForPostedMessages();
  screenMutex().unlock();
  const gint ready = systemPoll(fds, count, timeoutMs);
  screenMutex().lock();
  sleepsWaitingForMessages = false;
  Woken();
  return ready;
}

// Qt's loop on its main thread runs on GLib's default context, unless Qt was told not to use
// GLib; then the window thread keeps the lock and runs hand their drawing to it.
bool LoopRunsOnDefaultContext() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

}  // namespace

void HoldScreenWhileAwake() {
  if (holder != std::thread::id()) return;
  holder = std::this_thread::get_id();
  screenMutex().lock();
  if (!LoopRunsOnDefaultContext()) return;
  GMainContext* context = g_main_context_default();
  systemPoll = g_main_context_get_poll_func(context);
  g_main_context_set_poll_func(context, PollWithScreenFree);
  letsGoInPoll.store(true, std::memory_order_release);
}

bool WindowThreadSleepsInGLibPoll() { return letsGoInPoll.load(std::memory_order_acquire); }

std::unique_lock<std::mutex> TakeScreenIfWindowThreadSleeps() {
  // Until then the window thread never lets go, or has not taken the lock yet.
  if (!WindowThreadSleepsInGLibPoll()) return {};
  return std::unique_lock(screenMutex(), std::try_to_lock);
}

BorrowedWindowThread::BorrowedWindowThread() {
  if (!WindowThreadSleepsInGLibPoll()) return;
  lock_ = std::unique_lock(screenMutex(), std::try_to_lock);
  if (!lock_.owns_lock()) return;
  if (!sleepsWaitingForMessages) {
    lock_.unlock();
    return;
  }
  borrowed = &lock_;
}

BorrowedWindowThread::~BorrowedWindowThread() { Release(); }

void BorrowedWindowThread::Release() {
  if (borrowed == &lock_) borrowed = nullptr;
  if (lock_.owns_lock()) lock_.unlock();
}

LetGoOfBorrowedWindowThread::LetGoOfBorrowedWindowThread() : lock_(borrowed) {
  if (lock_ != nullptr) lock_->unlock();
}

// Back only once the window thread sleeps again, waiting for messages or not: the dispatch
// goes on as it would have on the window thread after the call.
LetGoOfBorrowedWindowThread::~LetGoOfBorrowedWindowThread() {
  if (lock_ != nullptr) lock_->lock();
}

bool DoWithScreen(std::function<void()> fn) {
  if (!WindowThreadSleepsInGLibPoll()) return false;
  // A borrowed dispatch about to wait (a tone) holds the lock already.
  if (borrowed != nullptr) {
    fn();
    return true;
  }
  if (const std::unique_lock screen = TakeScreenIfWindowThreadSleeps(); screen.owns_lock()) {
    fn();
    return true;
  }
  {
    std::lock_guard lock(leftWork().mutex);
    if (!leftWork().onTheWayToSleep) {
      leftWork().work.push_back(std::move(fn));
      return true;
    }
  }
  const std::lock_guard screen(screenMutex());
  fn();
  return true;
}

}  // namespace zyl::win
