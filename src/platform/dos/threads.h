// Inside the layer: the host threads behind DosCreateThread.
#pragma once

namespace zyl::dos {

// Waits until no logical thread body is running, at most timeoutMs; true when all are done.
bool WaitForThreadsIdle(int timeoutMs);

}  // namespace zyl::dos
