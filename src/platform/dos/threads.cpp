// Logical threads of the platform on a small pool of reused host threads: Qt keeps its font and
// glyph caches per host thread, so a fresh host thread for every tick would rebuild them each run.
#include "platform/dos/threads.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dos.h"
#include "platform/gpi/presentation_space.h"
#include "platform/testing/win_seams.h"

namespace {

// Drawing and text rendering need more than the few kilobytes the program asks for, and the
// host takes its thread-local storage (large under the sanitizers) from the same stack.
constexpr std::size_t kMinimumStackBytes = 2 * 1024 * 1024;
constexpr std::size_t kMaxHostThreads = 16;
constexpr TID kFirstWorkerTid = 2;  // 1 is the window thread

struct Run {
  PFNTHREAD body;
  ULONG param;
};

struct HostThread {
  std::size_t stackBytes = 0;
  std::optional<Run> run;  // set while a body is given to this thread or running on it
  PFNTHREAD lastBody = nullptr;
  std::condition_variable wake;
};

class ThreadPool {
 public:
  APIRET Start(Run run, std::size_t stackBytes, TID* tid) {
    HostThread* host = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      host = IdleThreadFor(run.body, stackBytes);
      if (host == nullptr) host = Spawn(stackBytes);
      if (host == nullptr) return ERROR_MAX_THRD_REACHED;
      host->run = run;
      host->lastBody = run.body;
      ++running_;
      started_.fetch_add(1, std::memory_order_relaxed);
      *tid = NextTid();
    }
    // Woken after the lock is free, so the host thread does not wake only to wait for it.
    host->wake.notify_one();
    return NO_ERROR;
  }

  std::uint64_t Started() const { return started_.load(std::memory_order_relaxed); }

  bool WaitIdle(int timeoutMs) {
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
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      host->wake.wait(lock, [host] { return host->run.has_value(); });
      const Run run = *host->run;
      lock.unlock();
      run.body(run.param);
      // What the run drew through a PS it keeps goes to the screen now that the run is whole.
      zyl::gpi::HandOverRunDrawing();
      lock.lock();
      host->run.reset();
      if (--running_ == 0) {
        // Woken after the lock is free, so the waiter does not wake only to wait for it.
        lock.unlock();
        idle_.notify_all();
        lock.lock();
      }
    }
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
  std::atomic<std::uint64_t> started_{0};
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

std::uint64_t RunsStarted() { return Pool().Started(); }

}  // namespace zyl::dos
