// Start-up, message loop and teardown of the whole program; returns the process's exit code.
#pragma once

#include "platform/types.h"

long ZyloranMain(int argc, char* argv[]);
