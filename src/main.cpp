// The program's entry: start-up, message loop and teardown live in the shell.
#include "shell/startup.h"

int main(int argc, char* argv[]) { return static_cast<int>(ZyloranMain(argc, argv)); }
