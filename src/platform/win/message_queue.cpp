// The anchor block, the window thread, the queue of posted messages and nested loops.
#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/threads.h"
#include "platform/gpi/presentation_space.h"
#include "platform/gpi/surface.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

// Connects Qt's event loop with a message loop driven by the program, and lets worker threads run
// code on the window thread. Posted messages share one locked queue: WinGetMsg takes them singly,
// while nested loops drain it through DispatchQueued. Calls from workers go through the Waker's
// inbox, and an eventfd wakes the Qt loop to run them. WinInitialize has to come first, as it
// makes the application and the waker; WinTerminate sets the closing flag, which turns new waiting
// calls away, before it takes the rest down.
constexpr int kTerminateWaitMs = 3000;
constexpr int kIdlePollMs = 10;

// The host threads put a run's drawing on screen when it ends or is about to wait.
// A run on the thread serving timer ticks that may block hands the ticks to a stand-in.
constexpr dos::RunHooks kDrawingRunHooks{gpi::RunStarts, gpi::RunEnds, gpi::ShowRunDrawing,
                                         TicksMayBeHeldUp};

// Lives on the window thread. Workers hand it calls through a guarded inbox and wake it with
// an eventfd, so that no Qt object crosses threads.
class Waker : public QObject {
 public:
  Waker() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), notifier_(fd_, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Woken(); });
  }
  ~Waker() override { close(fd_); }
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  void Call(std::function<void()> fn) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(fn));
    }
    Wake();
  }
  void Wake() {
    if (wakePending_.exchange(true)) return;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(fd_, &one, sizeof one);
  }
  int modalDepth = 0;  // window thread only
  // Window thread only: set while WinGetMsg runs the event loop, which looks at the queue as
  // soon as the event being handled returns.
  bool mainLoopWaiting = false;
  // Window thread only: the program's loop hands WinDispatchMsg the ticks WinGetMsg gives it,
  // so a tick may be dispatched without it. A tick taken and not dispatched ends that.
  bool loopDispatchesTicks = false;
  std::optional<PostedMessage> tickTaken;
  // The next tick the loop takes shows afresh whether it dispatches them.
  void ForgetLoopDispatch() {
    loopDispatchesTicks = false;
    tickTaken.reset();
  }

 private:
  void Woken() {
    std::uint64_t count = 0;
    [[maybe_unused]] auto got = read(fd_, &count, sizeof count);
    // Cleared before the inbox is emptied. If it were cleared afterwards, a call added in between
    // would find the wake still pending, write nothing and stay in the inbox until some later
    // wake.
    wakePending_.store(false);
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      // Taken out in one go so that the calls run without the lock and may add calls themselves.
      calls.swap(calls_);
    }
    for (auto& fn : calls) fn();
    // Outside nested loops the messages are left for WinGetMsg to return.
    if (modalDepth > 0) DispatchQueued();
  }

  // Declared before notifier_, which is built from it.
  int fd_;
  QSocketNotifier notifier_;
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  std::atomic<bool> wakePending_{false};
};

struct Queue {
  std::mutex mutex;
  std::deque<PostedMessage> messages;
  bool quitTakenByNestedLoop = false;  // a WM_QUIT met inside a dialog or box ends the main loop
};

Queue& queue() {
  static Queue q;
  return q;
}

bool TakeQuitLeftByNestedLoop() {
  std::lock_guard lock(queue().mutex);
  // Read and reset in one step, so that one quit ends the main loop once.
  return std::exchange(queue().quitTakenByNestedLoop, false);
}

std::atomic<bool> closing{false};
std::mutex habMutex;
std::set<HAB> liveAnchorBlocks;
std::set<HMQ> liveQueues;

// Ticks of timers 1 and 2 of one window both stay queued, but a second tick of timer 1 is dropped
// while the first still waits.
bool Coalesces(const PostedMessage& queued, const PostedMessage& message) {
  if (queued.hwnd != message.hwnd || queued.msg != message.msg) return false;
  if (message.msg == WM_PAINT) return true;
  return message.msg == WM_TIMER && queued.mp1 == message.mp1;
}

// Set once on the window thread by WinInitialize and kept for the process.
std::atomic<Waker*> theWaker{nullptr};

Waker* CurrentWaker() { return theWaker.load(); }

// Before WinInitialize there is no waker; a message then just stays in the queue.
void WakeWindowThread() {
  if (Waker* w = CurrentWaker()) w->Wake();
}

// A message the window thread posts for itself (a timer's tick) from within WinGetMsg's own
// loop needs no wake: the loop takes it when the event that posted it returns.
bool PostedWithinMainLoop() {
  Waker* w = CurrentWaker();
  // The thread is tested before the plain fields, which belong to the window thread. A loop level
  // above 0 means that another Qt loop runs inside the event, so control would not come back to
  // the queue soon and a wake is needed.
  return w != nullptr && IsWindowThread() && w->mainLoopWaiting && w->modalDepth == 0 &&
         QThread::currentThread()->loopLevel() == 0;
}

bool HaveDisplay() {
  // A variable that is set but empty counts as not set.
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// While the application object is made, the toolkit's messages are held back: a display that
// cannot be opened ends the program with one line and code 1, not with the toolkit's abort.
std::vector<std::string>& heldMessages() {
  static std::vector<std::string> held;
  return held;
}

void HoldStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages().push_back(text.toStdString());
    return;
  }
  const QByteArray display = qgetenv("DISPLAY");
  std::fprintf(stderr, "zyloran: cannot open the display %s\n",
               display.isEmpty() ? "(none)" : display.constData());
  // Ends at once, without exit handlers or static destructors, while the application object is
  // only half made.
  std::_Exit(1);
}

void ReleaseStartupMessages(QtMessageHandler previous) {
  // The old handler goes back first; otherwise qWarning would add to the very list being walked.
  // The texts are passed through "%s" so that a percent sign in them is not read as a format.
  qInstallMessageHandler(previous);
  for (const std::string& text : heldMessages()) qWarning("%s", text.c_str());
  heldMessages().clear();
}

bool EnsureApplication() {
  if (QApplication::instance() != nullptr) return true;
  if (!HaveDisplay()) {
    std::fputs("zyloran: no display to open (DISPLAY is not set)\n", stderr);
    return false;
  }
  // The changed rectangles are small: sent with the request they cost less than a shared
  // memory image, whose reuse waits for a round trip to the X server before every paint.
  if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  // QApplication keeps referring to argc and argv for as long as it lives, hence the statics.
  static int argc = 1;
  static char name[] = "zyloran";
  static char* argv[] = {name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
  static auto* application = new QApplication(argc, argv);  // kept for the whole process
  ReleaseStartupMessages(previous);
  application->setQuitOnLastWindowClosed(false);
  return true;
}

// State of one waiting call, shared by the waiting worker and the inbox. It is abandoned only
// before it has started, and finished only after.
struct PendingCall {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  bool started = false;
};

std::mutex pendingMutex;
std::set<std::shared_ptr<PendingCall>> pendingCalls;

// Events go on being handled so that calls already under way can complete. Waiting calls are
// abandoned in every round, because a worker may have passed the closing test just before the flag
// was set and joined the list later. After 3000 ms the wait is given up.
void WaitForWorkersWhileDispatching() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTerminateWaitMs);
  while (!zyl::dos::WaitForThreadsIdle(kIdlePollMs)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kIdlePollMs);
    AbandonPendingCalls();
    if (std::chrono::steady_clock::now() > deadline) break;
  }
}

// The program's loop dispatches the tick WinGetMsg just gave it.
void NoteTickDispatched(const QMSG& qmsg) {
  Waker* w = CurrentWaker();
  if (w == nullptr || !w->tickTaken || !IsWindowThread()) return;
  const PostedMessage& taken = *w->tickTaken;
  w->loopDispatchesTicks =
      taken.hwnd == qmsg.hwnd && taken.msg == qmsg.msg && taken.mp1 == qmsg.mp1;
  w->tickTaken.reset();
}

}  // namespace

void PostToQueue(const PostedMessage& message) { PostTogether(&message, 1); }

void PostTogether(const PostedMessage* messages, std::size_t count) {
  if (count == 0) return;
  {
    std::lock_guard lock(queue().mutex);
    auto& queued = queue().messages;
    for (const PostedMessage& message : std::span(messages, count)) {
      bool coalesced = std::any_of(queued.begin(), queued.end(),
                                   [&](const PostedMessage& q) { return Coalesces(q, message); });
      if (!coalesced) queued.push_back(message);
    }
  }
  if (!PostedWithinMainLoop()) WakeWindowThread();
}

bool TakeFromQueue(PostedMessage* message) {
  std::lock_guard lock(queue().mutex);
  auto& messages = queue().messages;
  if (messages.empty()) return false;
  *message = messages.front();
  messages.pop_front();
  // The runs these ticks start wake one host thread, once they have all been dispatched.
  if (message->msg == WM_TIMER && !messages.empty() && messages.front().msg == WM_TIMER &&
      IsWindowThread() && WindowThreadSleepsInGLibPoll()) {
    dos::HoldWakesUntilWaiting();
  }
  return true;
}

bool QueueIsEmpty() {
  std::lock_guard lock(queue().mutex);
  return queue().messages.empty();
}

bool LoopWaitsForPostedMessages() {
  const Waker* w = CurrentWaker();
  return w != nullptr && w->mainLoopWaiting && w->modalDepth == 0 && w->loopDispatchesTicks;
}

void ClearQueue() {
  {
    std::lock_guard lock(queue().mutex);
    queue().messages.clear();
    queue().quitTakenByNestedLoop = false;
  }
  Waker* w = CurrentWaker();
  if (w != nullptr && IsWindowThread()) w->ForgetLoopDispatch();
}

void DispatchQueued() {
  PostedMessage message{};
  // The lock is not held during Dispatch, so a window procedure may post; what it posts is handled
  // in this same run. A WM_QUIT does not stop the run but is remembered for WinGetMsg.
  while (TakeFromQueue(&message)) {
    if (message.msg != WM_QUIT) {
      Dispatch(message.hwnd, message.msg, message.mp1, message.mp2);
    } else {
      std::lock_guard lock(queue().mutex);
      queue().quitTakenByNestedLoop = true;
    }
  }
}

ModalScope::ModalScope() {
  if (Waker* w = CurrentWaker()) ++w->modalDepth;
  // Raised depth first, then the wake: Woken then finds a nested loop and dispatches what was
  // queued before it began.
  WakeWindowThread();
}

ModalScope::~ModalScope() {
  if (Waker* w = CurrentWaker()) --w->modalDepth;
}

bool IsClosing() { return closing.load(std::memory_order_relaxed); }
void SetClosing(bool value) { closing.store(value, std::memory_order_relaxed); }

void AbandonPendingCalls() {
  // The list's mutex is taken before a call's. Other code here does not hold both at once, so the
  // order cannot clash.
  std::lock_guard lock(pendingMutex);
  for (const auto& call : pendingCalls) {
    std::lock_guard callLock(call->mutex);
    // A started call may be using the waiting caller's locals, so its caller has to stay until it
    // finishes.
    if (call->started) continue;
    call->abandoned = true;
    call->done.notify_all();
  }
}

bool RunOnWindowThreadAndWait(const std::function<void()>& fn) {
  if (IsWindowThread()) {
    fn();
    return true;
  }
  Waker* w = CurrentWaker();
  if (w == nullptr || IsClosing()) return false;
  const LetGoOfBorrowedWindowThread letGo;
  dos::RunWillWait();
  auto call = std::make_shared<PendingCall>();
  {
    std::lock_guard lock(pendingMutex);
    pendingCalls.insert(call);
  }
  w->Call([call, fn] {
    {
      std::lock_guard lock(call->mutex);
      if (call->abandoned || IsClosing()) {
        call->abandoned = true;
        call->done.notify_all();
        return;
      }
      call->started = true;
    }
    fn();
    std::lock_guard lock(call->mutex);
    call->finished = true;
    call->done.notify_all();
  });
  bool ran = false;
  {
    std::unique_lock lock(call->mutex);
    call->done.wait(lock, [&] { return call->finished || call->abandoned; });
    ran = call->finished;
  }
  std::lock_guard lock(pendingMutex);
  pendingCalls.erase(call);
  return ran;
}

bool IsWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void RunOnWindowThread(std::function<void()> fn, bool wait) {
  if (wait) {
    RunOnWindowThreadAndWait(fn);
    return;
  }
  // Without wait the call goes through the inbox even from the window thread, so it runs later,
  // not inside this function. With no waker it is dropped.
  if (Waker* w = CurrentWaker()) w->Call(std::move(fn));
}

void RunModalLoop(const std::function<bool()>& done) {
  ModalScope scope;
  // Messages already waiting may satisfy done(), so they go first; the loop below would otherwise
  // sleep until the next event.
  DispatchQueued();
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    DispatchQueued();
  }
}

}  // namespace zyl::win

using zyl::testing::ShouldFail;

HAB WinInitialize(ULONG) {
  if (ShouldFail("WinInitialize") || !zyl::win::EnsureApplication()) return NULLHANDLE;
  if (zyl::win::CurrentWaker() == nullptr) zyl::win::theWaker.store(new zyl::win::Waker);
  zyl::dos::SetRunHooks(&zyl::win::kDrawingRunHooks);
  zyl::win::LetDrawingReachTheWindowThread();
  if (zyl::win::IsWindowThread()) zyl::win::HoldScreenWhileAwake();
  zyl::win::SetClosing(false);
  HAB hab = zyl::win::NewHandle();
  std::lock_guard lock(zyl::win::habMutex);
  zyl::win::liveAnchorBlocks.insert(hab);
  return hab;
}

BOOL WinTerminate(HAB hab) {
  {
    std::lock_guard lock(zyl::win::habMutex);
    // A handle that is unknown or already ended changes nothing.
    if (zyl::win::liveAnchorBlocks.erase(hab) == 0) return FALSE;
  }
  zyl::win::SetClosing(true);
  zyl::win::AbandonPendingCalls();
  zyl::win::EndOpenMessageBoxes();
  // Workers are waited for before the windows and presentation spaces they may use are destroyed.
  // The queue is cleared last, which also drops messages posted on the way.
  zyl::win::WaitForWorkersWhileDispatching();
  zyl::win::StopAllTimers();
  zyl::win::DestroyAllWindows();
  zyl::gpi::EndAllPresentationSpaces();
  zyl::gpi::EndAllBitmaps();
  zyl::win::ClearQueue();
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  if (ShouldFail("WinCreateMsgQueue")) return NULLHANDLE;
  std::lock_guard lock(zyl::win::habMutex);
  if (zyl::win::liveAnchorBlocks.count(hab) == 0) return NULLHANDLE;
  HMQ hmq = zyl::win::NewHandle();
  // The handle only records that the queue exists; posted messages share the one queue whatever
  // handles are live.
  zyl::win::liveQueues.insert(hmq);
  return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  std::lock_guard lock(zyl::win::habMutex);
  return zyl::win::liveQueues.erase(hmq) != 0 ? TRUE : FALSE;
}

BOOL WinGetMsg(HAB, QMSG* pqmsg, HWND, ULONG, ULONG) {
  if (pqmsg == nullptr || !zyl::win::IsWindowThread()) return FALSE;
  // Start-up is over once the program waits for its messages: so is its wait pointer.
  zyl::win::EndPointerOverride();
  zyl::win::PostedMessage message{};
  zyl::win::Waker* waker = zyl::win::CurrentWaker();
  if (waker != nullptr && waker->tickTaken) waker->ForgetLoopDispatch();
  if (zyl::win::TakeQuitLeftByNestedLoop()) message.msg = WM_QUIT;
  while (message.msg != WM_QUIT && !zyl::win::TakeFromQueue(&message)) {
    if (waker != nullptr) waker->mainLoopWaiting = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (waker != nullptr) waker->mainLoopWaiting = false;
  }
  if (waker != nullptr && message.msg == WM_TIMER) waker->tickTaken = message;
  *pqmsg = QMSG{message.hwnd,
                message.msg,
                message.mp1,
                message.mp2,
                WinGetCurrentTime(NULLHANDLE),
                POINTL{0, 0},
                0};
  return message.msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* pqmsg) {
  if (pqmsg == nullptr) return nullptr;
  zyl::win::NoteTickDispatched(*pqmsg);
  return zyl::win::Dispatch(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WM_QUIT needs no window, since it is meant for the loop.
  if (msg != WM_QUIT && !zyl::win::Find(hwnd)) return FALSE;
  zyl::win::PostToQueue({hwnd, msg, mp1, mp2});
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Stays null when the window thread does not run the call.
  MRESULT result = nullptr;
  zyl::win::RunOnWindowThreadAndWait([&] { result = zyl::win::Dispatch(hwnd, msg, mp1, mp2); });
  return result;
}

ULONG WinGetCurrentTime(HAB) {
  // A steady clock does not jump when the system time is set; the values are good for differences,
  // not as a time of day.
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
