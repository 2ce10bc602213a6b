// The program's frame and client for a benchmark process, opened once as the program has, with
// the statistics' start-up references taken and the histories reset.
#pragma once

#include "platform/types.h"

namespace zyl::bench {

void OpenFrameWindow(PCSZ clientClass, PFNWP clientProc, PCSZ title);

}  // namespace zyl::bench
