// The program's failure messages from the string table.
#pragma once

#include "platform/types.h"

void DisplayMessage(HAB hab, ULONG ulStringNum);
