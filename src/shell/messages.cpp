// The program's failure messages: a string of the table in a system-modal box.
#include "shell/messages.h"

#include "core/state.h"
#include "platform/win.h"

namespace {
constexpr LONG kMessageBufferSize = 256;
constexpr ULONG kMessageBoxId = 256;
}  // namespace

void DisplayMessage(HAB hab, ULONG ulStringNum) {
  char text[kMessageBufferSize] = {};
  WinLoadString(hab, NULLHANDLE, ulStringNum, kMessageBufferSize, text);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, reinterpret_cast<PCSZ>(szAppName), kMessageBoxId,
                MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
}
