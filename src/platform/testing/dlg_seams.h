// Test seams of the dialog manager. Chosen explicitly by tests; the product never calls them.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

namespace zyl::testing {

// Called on the window thread once each dialog is up and running its modal loop (nested
// dialogs too), with the dialog's handle and template id. Tests act inside the dialog from here:
// send it keys and clicks, read its controls, dismiss it. nullptr removes the hook.
void SetDialogHook(std::function<void(HWND hwndDlg, ULONG idDlg)> hook);

// Called whenever a dialog control's text is set (WinSetWindowText, WinSetDlgItemText), with
// the text it then holds. nullptr removes the observer.
void SetControlTextObserver(
    std::function<void(HWND hwndDlg, ULONG idControl, const std::string& cp437)> observer);

// Real input to a dialog's control, as a user would give it. TypeKey goes to the focused
// control; the key codes are Qt's, and the commonest are named here for tests without Qt.
void ClickControl(HWND hwndDlg, ULONG idControl);
void TypeKey(HWND hwndDlg, int qtKey, const char* text = nullptr);
constexpr int kKeyEscape = 0x01000000;
constexpr int kKeyTab = 0x01000001;
constexpr int kKeyReturn = 0x01000004;
constexpr int kKeyDown = 0x01000015;
constexpr int kKeyF1 = 0x01000030;
constexpr int kKeyA = 0x41;

}  // namespace zyl::testing
