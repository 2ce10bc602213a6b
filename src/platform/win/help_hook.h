// Inside the layer: F1 (and WM_HELP) reach the help manager through one handler.
#pragma once

#include <functional>

#include "platform/types.h"

namespace zyl::win {

// What F1 was pressed over: the active top-level window (the frame or a dialog) with its window
// id (5555 for the main frame, the template id for a dialog), and the item in use there: the
// highlighted menu item's command id, or the focused dialog control's id (0 for none).
struct HelpRequest {
  HWND activeWindow;
  ULONG windowId;
  USHORT itemId;
  bool fromMenu;
};

// Set by the help manager when an instance is associated with a window; nullptr removes it.
void SetHelpRequestHandler(std::function<void(const HelpRequest&)> handler);
// Called by the frame, menus and dialogs when F1 is pressed.
void RequestHelp(const HelpRequest& request);

}  // namespace zyl::win
