// Inside the layer: the host threads behind DosCreateThread.
#pragma once

#include <cstdint>

namespace zyl::dos {

// What a higher service does around each run on a host thread: the drawing service puts a run's
// drawing on screen at its end, or before it waits. Any hook may be left empty.
struct RunHooks {
  void (*starts)() = nullptr;
  void (*ends)() = nullptr;
  void (*willWait)() = nullptr;
  void (*mayBlock)() = nullptr;  // before a run calls something that may block
};
// The hooks are kept for the process; from the next run on.
void SetRunHooks(const RunHooks* hooks);

// Waits until no logical thread body is running, at most timeoutMs; true when all are done.
bool WaitForThreadsIdle(int timeoutMs);

// Window thread, dispatching the ticks of timers due together: the runs it starts are given
// their host threads at once but woken only by WakeHeldRuns (before it sleeps) or any wait in
// the layer, so that they share one host thread's wake-up.
void HoldWakesUntilWaiting();
void WakeHeldRuns();

// A thread that is not a host thread (the one that serves timer ticks) runs the runs started on
// it between these two calls itself, one after another, once RunCollected is called: no other
// thread wakes for them. A collected run about to block gives the rest to host threads.
void CollectRunsStartedHere();
void RunCollected();

// Called by a run about to call something that may block (a file system that hangs): the runs
// queued to follow it go to other host threads.
void RunMayBlock();
// Called by a run about to wait (a tone, the window thread): besides, what it has drawn so far
// goes on screen.
void RunWillWait();

}  // namespace zyl::dos
