// Inside the window manager: menus built from a template, as the action bar or as a popup.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/resources.h"
#include "platform/win/window_object.h"

class QAction;
class QMenu;
class QMenuBar;

namespace zyl::win {

class MenuWindow : public WindowObject {
 public:
  // The action bar: a real QMenuBar, a child of the frame's widget.
  static std::shared_ptr<MenuWindow> CreateActionBar(QWidget* frameWidget, const res::Menu& menu);
  // A popup instance: a QMenu of its own.
  static std::shared_ptr<MenuWindow> CreatePopup(const res::Menu& menu);

  QWidget* Widget() override { return root_; }
  MRESULT DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;
  BOOL SetPresFont(const QFont& font) override;
  void Destroy() override;

  // Shows the popup with its lower-left corner at desktop (x, y), pulled onto the screen
  // across (PU_HCONSTRAIN) and up or down (PU_VCONSTRAIN).
  void PopupAt(LONG x, LONG y, ULONG options);
  ULONG PopupOptions() const { return popupOptions_; }
  void ClosePopup();
  // The action bar: F10 starts and ends its keyboard mode, with its first item highlighted.
  void ToggleKeyboardMode();
  // The action bar in its keyboard mode: it takes the arrow keys.
  bool HasKeyboardFocus() const;
  // Whether the popup or one of its open submenus lies under the global point.
  bool PopupCovers(QPoint global) const;
  // Lets the popup options decide which mouse buttons operate the menu; after Register.
  void WatchPopupButtons();
  // The frame its commands and help requests belong to.
  void SetCommandTarget(HWND hwnd) { commandTarget_ = hwnd; }
  HWND CommandTarget() const { return commandTarget_; }

 private:
  void Build(const res::Menu& menu);
  QAction* FindItem(USHORT id, bool includeSubmenus) const;
  void Choose(QAction* action, bool checked);

  QPointer<QWidget> root_;
  std::map<USHORT, QAction*> items_;
  std::map<USHORT, bool> topLevel_;
  HWND commandTarget_ = NULLHANDLE;
  ULONG popupOptions_ = 0;
};

// The command id of a menu's highlighted item, for F1 (0 when none).
USHORT HighlightedItem(const QMenu* menu);

}  // namespace zyl::win
