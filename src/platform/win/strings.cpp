// Strings of the program's string table.
#include <algorithm>
#include <cstring>

#include "platform/resources.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

// Copies at most cchMax - 1 characters and ends them with a zero: size 5 turns "Window" into
// "Wind" and returns 4. Failures return 0 and leave the buffer alone.
LONG WinLoadString(HAB, HMODULE, ULONG id, LONG cchMax, PSZ pchBuffer) {
  const char* text = zyl::testing::ShouldFail("WinLoadString") ? nullptr : zyl::res::FindString(id);
  if (text == nullptr || pchBuffer == nullptr || cchMax <= 0) return 0;
  std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(cchMax - 1));
  std::copy_n(text, length, pchBuffer);
  pchBuffer[length] = '\0';
  return static_cast<LONG>(length);
}
