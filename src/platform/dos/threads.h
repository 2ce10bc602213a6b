// Inside the layer: the host threads behind DosCreateThread.
#pragma once

#include <cstdint>

namespace zyl::dos {

// How many logical threads have been started since the process began.
std::uint64_t RunsStarted();

// Waits until no logical thread body is running, at most timeoutMs; true when all are done.
bool WaitForThreadsIdle(int timeoutMs);

}  // namespace zyl::dos
