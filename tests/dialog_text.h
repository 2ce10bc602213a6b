// The text a dialog's item holds, as the dialog's procedure would read it.
#pragma once

#include <string>

#include "platform/dlg.h"

namespace zyl::testing {

inline std::string ItemText(HWND dialog, ULONG id) {
  char text[300];
  WinQueryDlgItemText(dialog, id, sizeof(text), text);
  return text;
}

}  // namespace zyl::testing
