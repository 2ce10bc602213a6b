// Start-up: the highest drive from the command line and the swap-file check.
#pragma once

void ReadDriveArgument(int argc, char* argv[]);  // the drive dialog for a wrong letter
void CheckSwapFile();  // the swap dialog when needed; saves the directory and appends the name
