// Test seams of the help manager. Chosen explicitly by tests; the product never calls them.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace zyl::testing {

// What the help window of a help instance shows; open is false while it is hidden or was
// never opened.
struct HelpWindowState {
  bool open = false;
  std::string windowTitle;  // UTF-8
  USHORT panel = 0;         // 0 while the index is shown
  bool index = false;
  std::string pageText;  // the page as plain text, UTF-8
  std::string notice;    // the status line, UTF-8
  bool canGoBack = false;
  bool canGoForward = false;
};
HelpWindowState QueryHelpWindow(HWND hwndHelpInstance);

// As the user would: clicks a link ("panel:11103"), Back, Forward, Index, Contents, or closes
// the help window.
void ClickHelpLink(HWND hwndHelpInstance, std::string_view url);
void PressHelpBack(HWND hwndHelpInstance);
void PressHelpForward(HWND hwndHelpInstance);
void PressHelpIndex(HWND hwndHelpInstance);
void PressHelpContents(HWND hwndHelpInstance);
void CloseHelpWindow(HWND hwndHelpInstance);

}  // namespace zyl::testing
