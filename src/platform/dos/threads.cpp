// Logical threads of the platform on a small pool of reused host threads: Qt keeps its font and
// glyph caches per host thread, so a fresh host thread for every tick would rebuild them each run.
// Runs started together (the ticks of timers due at once) follow one another on one host thread,
// which wakes once for them; a run about to wait gives the runs queued behind it to others.
#include "platform/dos/threads.h"

#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/testing/failures.h"

namespace {

// Drawing and text rendering need more than the few kilobytes the program asks for, and the
// host takes its thread-local storage (large under the sanitizers) from the same stack.
constexpr std::size_t kMinimumStackBytes = 2 * 1024 * 1024;
constexpr std::size_t kMaxHostThreads = 16;
constexpr TID kFirstWorkerTid = 2;  // 1 is the window thread
// A run started this soon after the one a host thread is running counts as started with it,
// and waits at most this long for it to end before another host thread takes it.
constexpr std::chrono::milliseconds kStartedTogether{4};

using Steady = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as the hand-off timer

struct Run {
  PFNTHREAD body;
  ULONG param;
};

struct QueuedRun {
  Run run;
  Steady::time_point handOffBy;
};

struct HostThread {
  std::size_t stackBytes = 0;
  std::optional<Run> run;  // set while a body is given to this thread or running on it
  PFNTHREAD lastBody = nullptr;
  Steady::time_point runStarted;
  bool runWaits = false;         // the running body is waiting: nothing more queues behind it
  std::deque<QueuedRun> queued;  // runs started together with this one, to follow it
  std::condition_variable wake;
};

std::atomic<const zyl::dos::RunHooks*> runHooks{nullptr};

void CallHook(void (*zyl::dos::RunHooks::*hook)()) {
  const zyl::dos::RunHooks* hooks = runHooks.load(std::memory_order_acquire);
  if (hooks != nullptr && hooks->*hook != nullptr) (hooks->*hook)();
}

// A run's body between the hooks a higher service set around it.
void RunWithHooks(const Run& run) {
  CallHook(&zyl::dos::RunHooks::starts);
  run.body(run.param);
  CallHook(&zyl::dos::RunHooks::ends);
}

thread_local HostThread* currentHost = nullptr;
// Set on the window thread while it dispatches ticks due together: the host threads given runs
// meanwhile are woken once it waits, so the runs of one moment share a host thread.
thread_local bool holdingWakes = false;
thread_local std::vector<HostThread*> heldWakes;
// Runs started on this thread while it collects them, to run on it afterwards.
thread_local bool collecting = false;
thread_local std::deque<Run> collected;
// A collecting thread's stack is at least the host minimum (a thread's default stack).
constexpr std::size_t kCollectedStackBytes = kMinimumStackBytes;

class ThreadPool {
 public:
  APIRET Start(Run run, std::size_t stackBytes, TID* tid) {
    if (collecting && stackBytes <= kCollectedStackBytes) {
      std::lock_guard<std::mutex> lock(mutex_);
      collected.push_back(run);
      ++running_;
      *tid = NextTid();
      return NO_ERROR;
    }
    const Steady::time_point now = Steady::now();
    HostThread* host = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      HostThread* running = RunningSince(now, stackBytes);
      if (running != nullptr && ArmHandOff(now + kStartedTogether)) {
        running->queued.push_back({run, now + kStartedTogether});
        ++queuedRuns_;
      } else {
        host = Give(run, stackBytes, now);
        if (host == nullptr) return ERROR_MAX_THRD_REACHED;
      }
      ++running_;
      *tid = NextTid();
    }
    if (host == nullptr) return NO_ERROR;  // queued: its host thread takes it after the run ahead
    if (holdingWakes) {
      heldWakes.push_back(host);
      return NO_ERROR;
    }
    // Woken after the lock is free, so the host thread does not wake only to wait for it.
    host->wake.notify_one();
    return NO_ERROR;
  }

  static void ReleaseHeldWakes() {
    holdingWakes = false;
    for (HostThread* host : std::exchange(heldWakes, {})) host->wake.notify_one();
  }

  // The calling run is about to wait: what was queued behind it goes to other host threads.
  void HandOffQueuedRuns() {
    HostThread* self = currentHost;
    if (self == nullptr) {
      HandOffCollected();
      return;
    }
    std::vector<HostThread*> woken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      self->runWaits = true;
      HandOff(*self, Steady::time_point::max(), woken);
    }
    for (HostThread* host : woken) host->wake.notify_one();
  }

  void RunCollectedRuns() {
    collecting = false;
    while (!collected.empty()) {
      const Run run = collected.front();
      collected.pop_front();
      RunWithHooks(run);
      EndRun();
    }
  }

  bool WaitIdle(int timeoutMs) {
    ReleaseHeldWakes();
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return running_ == 0; });
  }

 private:
  struct Launch {
    ThreadPool* pool;
    HostThread* host;
  };

  static void* HostThreadMain(void* arg) {
    const auto* launch = static_cast<Launch*>(arg);
    ThreadPool* pool = launch->pool;
    HostThread* host = launch->host;
    delete launch;
    pool->Serve(host);
    return nullptr;
  }

  void Serve(HostThread* host) {
    currentHost = host;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      host->wake.wait(lock, [host] { return host->run.has_value(); });
      const Run run = *host->run;
      lock.unlock();
      RunWithHooks(run);
      lock.lock();
      host->run.reset();
      host->runWaits = false;
      if (!host->queued.empty()) {
        StartOn(*host, host->queued.front().run, Steady::now());
        host->queued.pop_front();
        if (--queuedRuns_ == 0) DisarmHandOff();
      }
      if (--running_ == 0) {
        // Woken after the lock is free, so the waiter does not wake only to wait for it.
        lock.unlock();
        idle_.notify_all();
        lock.lock();
      }
    }
  }

  void EndRun() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--running_ != 0) return;
    }
    idle_.notify_all();
  }

  // Collected runs still to come go to host threads, as if started there.
  void HandOffCollected() {
    std::vector<HostThread*> woken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (; !collected.empty(); collected.pop_front()) {
        HostThread* host = Give(collected.front(), kCollectedStackBytes, Steady::now());
        if (host == nullptr) break;  // no host thread to spare: the rest follow here after all
        woken.push_back(host);
      }
    }
    for (HostThread* host : woken) host->wake.notify_one();
  }

  // A host thread running a body that began within kStartedTogether and is not waiting.
  HostThread* RunningSince(Steady::time_point now, std::size_t stackBytes) {
    for (HostThread* host : threads_) {
      if (host->run && !host->runWaits && host->stackBytes >= stackBytes &&
          now - host->runStarted <= kStartedTogether) {
        return host;
      }
    }
    return nullptr;
  }

  // Queued runs due for hand-off by the given time go to other host threads, which the caller
  // wakes. A run no host thread can be spared for follows the run ahead of it after all.
  void HandOff(HostThread& from, Steady::time_point dueBy, std::vector<HostThread*>& woken) {
    for (auto it = from.queued.begin(); it != from.queued.end();) {
      HostThread* host =
          it->handOffBy <= dueBy ? Give(it->run, from.stackBytes, Steady::now()) : nullptr;
      if (host == nullptr) {
        if (it->handOffBy <= dueBy) it->handOffBy = Steady::time_point::max();
        ++it;
        continue;
      }
      woken.push_back(host);
      it = from.queued.erase(it);
      if (--queuedRuns_ == 0) DisarmHandOff();
    }
  }

  // The hand-off timer wakes a watcher only when a run has waited too long behind another.
  bool ArmHandOff(Steady::time_point at) {
    if (timerFd_ < 0 && !StartWatcher()) return false;
    if (at >= armedFor_) return true;
    armedFor_ = at;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(ns.count() / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(ns.count() % 1'000'000'000);
    return timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &when, nullptr) == 0;
  }

  void DisarmHandOff() {
    if (armedFor_ == Steady::time_point::max()) return;
    armedFor_ = Steady::time_point::max();
    const itimerspec never{};
    timerfd_settime(timerFd_, 0, &never, nullptr);
  }

  bool StartWatcher() {
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timerFd_ < 0) return false;
    std::thread([this] { WatchHandOffs(); }).detach();
    return true;
  }

  void WatchHandOffs() {
    for (;;) {
      std::uint64_t expirations = 0;
      if (read(timerFd_, &expirations, sizeof expirations) < 0) continue;
      std::vector<HostThread*> woken;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        armedFor_ = Steady::time_point::max();
        const Steady::time_point now = Steady::now();
        Steady::time_point next = Steady::time_point::max();
        const std::vector<HostThread*> hosts = threads_;  // a hand-off may add host threads
        for (HostThread* host : hosts) {
          HandOff(*host, now, woken);
          for (const QueuedRun& queued : host->queued) next = std::min(next, queued.handOffBy);
        }
        if (next != Steady::time_point::max()) ArmHandOff(next);
      }
      for (HostThread* host : woken) host->wake.notify_one();
    }
  }

  // An idle host thread, or a new one, with the run given to it; the caller wakes it.
  HostThread* Give(Run run, std::size_t stackBytes, Steady::time_point now) {
    HostThread* host = IdleThreadFor(run.body, stackBytes);
    if (host == nullptr) host = Spawn(stackBytes);
    if (host == nullptr) return nullptr;
    StartOn(*host, run, now);
    return host;
  }

  static void StartOn(HostThread& host, Run run, Steady::time_point now) {
    host.run = run;
    host.lastBody = run.body;
    host.runStarted = now;
  }

  // The thread that last ran the same body, where its font and glyph caches already are.
  HostThread* IdleThreadFor(PFNTHREAD body, std::size_t stackBytes) {
    HostThread* idle = nullptr;
    for (HostThread* host : threads_) {
      if (host->run || host->stackBytes < stackBytes) continue;
      if (host->lastBody == body) return host;
      if (idle == nullptr) idle = host;
    }
    return idle;
  }

  // Host threads are detached and never freed, so nothing waits for them when the process ends.
  HostThread* Spawn(std::size_t stackBytes) {
    if (threads_.size() >= kMaxHostThreads) return nullptr;
    auto* host = new HostThread;
    host->stackBytes = stackBytes;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    auto* launch = new Launch{this, host};
    const int rc = pthread_create(&thread, &attr, &ThreadPool::HostThreadMain, launch);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
      delete launch;
      delete host;
      return nullptr;
    }
    threads_.push_back(host);
    return host;
  }

  TID NextTid() {
    lastTid_ = lastTid_ < kFirstWorkerTid ? kFirstWorkerTid : lastTid_ + 1;
    return lastTid_;
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<HostThread*> threads_;
  int running_ = 0;
  int queuedRuns_ = 0;
  int timerFd_ = -1;
  Steady::time_point armedFor_ = Steady::time_point::max();
  TID lastTid_ = 0;
};

// Never destroyed: host threads may still be serving while static destructors run.
ThreadPool& Pool() {
  static auto* pool = new ThreadPool;
  return *pool;
}

// Whole 64 KiB steps, so the size is a multiple of the page size on every host.
std::size_t StackBytesFor(ULONG cbStack) {
  constexpr std::size_t kStep = 64 * 1024;
  const std::size_t wanted = std::max<std::size_t>(cbStack, kMinimumStackBytes);
  return (wanted + kStep - 1) / kStep * kStep;
}

}  // namespace

APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG /*flag*/, ULONG cbStack) {
  if (zyl::testing::ShouldFail("DosCreateThread")) return ERROR_MAX_THRD_REACHED;
  if (ptid == nullptr || pfn == nullptr) return ERROR_INVALID_PARAMETER;
  return Pool().Start(Run{pfn, param}, StackBytesFor(cbStack), ptid);
}

void DosExit(ULONG action, ULONG result) {
  if (action == EXIT_PROCESS) std::exit(static_cast<int>(result));
}

namespace zyl::dos {

bool WaitForThreadsIdle(int timeoutMs) { return Pool().WaitIdle(timeoutMs); }

void CollectRunsStartedHere() { collecting = true; }

void RunCollected() { Pool().RunCollectedRuns(); }

void RunMayBlock() {
  CallHook(&RunHooks::mayBlock);
  ThreadPool::ReleaseHeldWakes();
  Pool().HandOffQueuedRuns();
}

void HoldWakesUntilWaiting() { holdingWakes = true; }

void WakeHeldRuns() { ThreadPool::ReleaseHeldWakes(); }

void SetRunHooks(const RunHooks* hooks) { runHooks.store(hooks, std::memory_order_release); }

void RunWillWait() {
  CallHook(&zyl::dos::RunHooks::willWait);
  RunMayBlock();
}

}  // namespace zyl::dos
