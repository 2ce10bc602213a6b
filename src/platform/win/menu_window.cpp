// Menus from a template: the action bar and popup instances, check marks, commands.
#include "platform/win/menu_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleHints>
#include <QStyleOptionMenuItem>
#include <vector>

#include "platform/nls/qt_text.h"
#include "platform/win.h"
#include "platform/win/frame.h"
#include "platform/win/frame_widgets.h"
#include "platform/win/layer.h"
#include "platform/win/standard_icons.h"

namespace zyl::win {
namespace {

// Builds Qt menus from a flat list of template items and turns a chosen item into WM_COMMAND. Both
// factories make the root widget, then Build fills it and records the actions by id, which
// DefaultProc later uses to answer attribute messages. A popup is made and registered by
// WinLoadMenu and shown by WinPopupMenu, which first sets the window that Choose sends commands
// to. PopupAt saves the popup options, and the button filter reads them at each mouse button
// event.
constexpr int kTopLevel = 1;

// "~" marks the mnemonic; Qt marks it with "&" and needs "&&" for a plain ampersand.
QString MenuText(const char* cp437) {
  QString text = nls::FromCp437(cp437 != nullptr ? cp437 : "");
  text.replace(QLatin1Char('&'), QLatin1String("&&"));
  text.replace(QLatin1Char('~'), QLatin1Char('&'));
  return text;
}

// The same button has to come back inside the platform's double-click time and distance. With an
// interval of 400 ms, a first press at 1000 pairs with one at 1399 but not with one at 1400. The
// timestamps are unsigned, so a second press stamped earlier than the first gives a huge
// difference and does not match.
bool IsSecondPressOf(const ClientPress& first, const QMouseEvent* second) {
  if (first.client == NULLHANDLE || first.button != second->button()) return false;
  const QStyleHints* hints = QGuiApplication::styleHints();
  const QPoint moved = second->globalPosition().toPoint() - first.global;
  return second->timestamp() - first.timestamp <
             static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
         moved.manhattanLength() <= hints->mouseDoubleClickDistance();
}

// A popup operated with button 1 (PU_MOUSEBUTTON1) takes no other button: such a press chooses
// nothing. The second press of a button-2 double click on the client that opened the popup is
// that client's double click.
class PopupButtonFilter : public QObject {
 public:
  // Keeps the handle instead of the pointer, so each event looks the window up again and is let
  // through when it is gone.
  PopupButtonFilter(MenuWindow* window, QObject* parent) : QObject(parent), hwnd_(window->hwnd) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
      return false;
    }
    auto window = std::dynamic_pointer_cast<MenuWindow>(Find(hwnd_));
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!window || (window->PopupOptions() & PU_MOUSEBUTTON1) == 0 ||
        mouse->button() == Qt::LeftButton) {
      return false;
    }
    const QPoint at = mouse->globalPosition().toPoint();
    const ClientPress& first = LastClientPress();
    if (type != QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton &&
        IsSecondPressOf(first, mouse)) {
      // The popup is closed first and the double click is posted, not dispatched here, so the
      // client handles it after this event is done with.
      window->ClosePopup();
      PostToQueue({first.client, WM_BUTTON2DBLCLK, ClientMousePosition(first.client, at), MPVOID});
      return true;
    }
    // A press elsewhere closes the popup, as with any button.
    return type == QEvent::MouseButtonRelease || window->PopupCovers(at);
  }

 private:
  HWND hwnd_;
};

// The action bar follows the keyboard as the platform's does: Alt pressed and released on its own
// highlights its first item, the arrows move along it and open its submenus. The item the
// keyboard is on shows as highlighted as an open one.
class ActionBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Makes QMenuBar react to Alt on its own; ToggleKeyboardMode depends on it too.
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) != 0 &&
        widget != nullptr && widget->hasFocus()) {
      // The option is const, so the sunken state that marks an open item is set on a copy.
      QStyleOptionMenuItem highlighted = *item;
      highlighted.state |= State_Sunken;
      QProxyStyle::drawControl(element, &highlighted, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// An empty rectangle when there is no screen; PopupAt then skips its constraints.
QRect ScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen == nullptr ? QRect() : screen->geometry();
}

}  // namespace

std::shared_ptr<MenuWindow> MenuWindow::CreateActionBar(QWidget* frameWidget,
                                                        const res::Menu& menu) {
  auto window = std::make_shared<MenuWindow>();
  DeferStandardIcons();
  auto* bar = new QMenuBar(frameWidget);
  // Keeps the bar a widget inside the frame, where a desktop with a global menu would otherwise
  // take it over.
  bar->setNativeMenuBar(false);
  auto* style = new ActionBarStyle;
  // setStyle() does not take ownership, so the style is made a child of the bar and goes with it.
  style->setParent(bar);
  bar->setStyle(style);
  window->root_ = bar;
  window->Build(menu);
  return window;
}

std::shared_ptr<MenuWindow> MenuWindow::CreatePopup(const res::Menu& menu) {
  auto window = std::make_shared<MenuWindow>();
  window->root_ = new QMenu;
  window->Build(menu);
  return window;
}

// The index in containers is the item level: slot 0 is a filler, slot 1 the root. A submenu at
// level 1 is pushed into slot 2, so level 2 items that follow go into it, and the next level 1
// item shrinks the list to two entries and lands in the root again.
void MenuWindow::Build(const res::Menu& menu) {
  std::vector<QWidget*> containers{nullptr, root_};
  for (const res::MenuItem& item : menu.items) {
    // An item deeper than the open submenus is skipped; resizing for it would add null containers.
    // After a plain level 1 item, for example, a level 2 item has no submenu to go into.
    if (item.level < kTopLevel || item.level >= static_cast<int>(containers.size())) continue;
    containers.resize(static_cast<std::size_t>(item.level) + 1);
    QWidget* container = containers.back();
    QAction* action = nullptr;
    if ((item.style & MIS_SEPARATOR) != 0) {
      action = new QAction(container);
      action->setSeparator(true);
    } else if ((item.style & MIS_SUBMENU) != 0) {
      auto* submenu = new QMenu(MenuText(item.text), container);
      action = submenu->menuAction();
      containers.push_back(submenu);
    } else {
      action = new QAction(MenuText(item.text), container);
      QObject::connect(action, &QAction::triggered, action,
                       [this, action](bool checked) { Choose(action, checked); });
    }
    container->addAction(action);
    // Choose and HighlightedItem read the command id back from here.
    action->setData(static_cast<unsigned>(item.id));
    if ((item.attribute & MIA_CHECKED) != 0) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if ((item.attribute & MIA_DISABLED) != 0) action->setEnabled(false);
    if (item.id != MIT_END && !action->isSeparator()) {
      // emplace keeps the first action for a repeated id. Later ones can still be chosen, but
      // attribute messages do not reach them.
      items_.emplace(item.id, action);
      topLevel_.emplace(item.id, item.level == kTopLevel);
    }
  }
}

QAction* MenuWindow::FindItem(USHORT id, bool includeSubmenus) const {
  auto it = items_.find(id);
  if (it == items_.end()) return nullptr;
  // Build fills both maps together, so at() finds each id that items_ holds. Without
  // includeSubmenus an item below the top level counts as missing.
  return includeSubmenus || topLevel_.at(id) ? it->second : nullptr;
}

// Qt has already toggled a checkable action when it emits triggered, so the state passed in is the
// new one and its opposite restores the mark. The command goes to the owner when no command target
// is set.
void MenuWindow::Choose(QAction* action, bool checked) {
  // The marks follow the program's MM_SETITEMATTR only, not Qt's toggling.
  if (action->isCheckable()) action->setChecked(!checked);
  auto command = static_cast<USHORT>(action->data().toUInt());
  Dispatch(commandTarget_ != NULLHANDLE ? commandTarget_ : owner, WM_COMMAND, MPFROMSHORT(command),
           MPFROM2SHORT(CMDSRC_MENU, 0));
}

// The first half of mp1 is the item id and the second half says whether to search submenus; mp2
// holds the mask, then the new values. Only masked attributes change: a mask of MIA_CHECKED |
// MIA_DISABLED with the value MIA_CHECKED marks the item and enables it.
MRESULT MenuWindow::DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != MM_SETITEMATTR && msg != MM_QUERYITEMATTR) return nullptr;
  QAction* action = FindItem(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != FALSE);
  if (action == nullptr) return nullptr;
  USHORT mask = SHORT1FROMMP(mp2);
  if (msg == MM_QUERYITEMATTR) {
    USHORT attributes =
        (action->isChecked() ? MIA_CHECKED : 0) | (action->isEnabled() ? 0 : MIA_DISABLED);
    return MRFROMLONG(attributes & mask);
  }
  USHORT value = SHORT2FROMMP(mp2);
  if ((mask & MIA_CHECKED) != 0) {
    // An unmarked item is not checkable, so that it shows no empty box.
    const bool checked = (value & MIA_CHECKED) != 0;
    action->setCheckable(checked);
    action->setChecked(checked);
  }
  if ((mask & MIA_DISABLED) != 0) action->setEnabled((value & MIA_DISABLED) == 0);
  return MRFROMLONG(TRUE);
}

BOOL MenuWindow::SetPresFont(const QFont& font) {
  if (!root_) return FALSE;
  root_->setFont(font);
  // Submenus are windows of their own, and Qt does not hand a widget's font down to those.
  for (QMenu* submenu : root_->findChildren<QMenu*>()) submenu->setFont(font);
  return TRUE;
}

// root_ is a QPointer and turns null once the widget is deleted, so a second call does nothing.
void MenuWindow::Destroy() {
  // The action bar goes with its frame's widget; a popup instance is a window of its own.
  if (root_ && root_->isWindow()) delete root_.data();
}

// Each submenu gets its own mouse events and so needs the filter as well. Only submenus that exist
// now are covered, so Build has to come first. The filter is a child of the root and is deleted
// with it.
void MenuWindow::WatchPopupButtons() {
  auto* filter = new PopupButtonFilter(this, root_);
  root_->installEventFilter(filter);
  for (QMenu* submenu : root_->findChildren<QMenu*>()) submenu->installEventFilter(filter);
}

void MenuWindow::ToggleKeyboardMode() {
  auto* bar = qobject_cast<QMenuBar*>(root_.data());
  if (bar == nullptr || !bar->isVisible()) return;
  // The bar's own keyboard mode comes and goes with an Alt pressed and released on its own.
  QWidget* target = bar->window()->focusWidget() != nullptr ? bar->window()->focusWidget() : bar;
  // The three events follow the order of a real key stroke: override, press, release.
  QKeyEvent altOverride(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(target, &altOverride);
  QKeyEvent altPressed(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(target, &altPressed);
  QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(target, &altReleased);
}

// False for a popup, whose root is no QMenuBar. While it is true, KeyFilter leaves the arrow keys,
// Enter, Escape and Space to the bar.
bool MenuWindow::HasKeyboardFocus() const {
  return qobject_cast<QMenuBar*>(root_.data()) != nullptr && root_->hasFocus();
}

// Popups are top-level windows, so their geometry is in global coordinates and compares directly
// with the point.
bool MenuWindow::PopupCovers(QPoint global) const {
  if (!root_) return false;
  if (root_->isVisible() && root_->geometry().contains(global)) return true;
  for (const QMenu* submenu : root_->findChildren<QMenu*>()) {
    if (submenu->isVisible() && submenu->geometry().contains(global)) return true;
  }
  return false;
}

void MenuWindow::ClosePopup() {
  if (auto* menu = qobject_cast<QMenu*>(root_.data())) menu->close();
}

void MenuWindow::PopupAt(LONG x, LONG y, ULONG options) {
  auto* menu = qobject_cast<QMenu*>(root_.data());
  if (menu == nullptr) return;
  // Stored before the menu shows, because the button filter decides by it from the first press on.
  popupOptions_ = options;
  QSize size = menu->sizeHint();
  // y counts upward and names the lower edge, while Qt places a menu by its upper one. With y =
  // 100 and a menu 80 high, the upper edge is at 180.
  QPoint topLeft = QtGlobalOf(x, y + size.height());
  QRect screen = ScreenArea();
  if (screen.isValid() && (options & PU_HCONSTRAIN) != 0) {
    // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919 a menu
    // 200 wide may start at 0 to 1720.
    topLeft.setX(std::clamp(topLeft.x(), screen.left(), screen.right() + 1 - size.width()));
  }
  if (screen.isValid() && (options & PU_VCONSTRAIN) != 0) {
    topLeft.setY(std::clamp(topLeft.y(), screen.top(), screen.bottom() + 1 - size.height()));
  }
  // popup() returns at once, so the caller goes on while the menu is open.
  menu->popup(topLeft);
}

USHORT HighlightedItem(const QMenu* menu) {
  const QAction* action = menu != nullptr ? menu->activeAction() : nullptr;
  return action == nullptr ? 0 : static_cast<USHORT>(action->data().toUInt());
}

}  // namespace zyl::win

HWND WinLoadMenu(HWND hwndFrame, HMODULE, ULONG idMenu) {
  const zyl::res::Menu* menu = zyl::res::FindMenu(idMenu);
  if (menu == nullptr || !zyl::win::Find(hwndFrame)) return NULLHANDLE;
  // Stays NULLHANDLE, and is returned so, when the window thread does not run the call.
  HWND hwnd = NULLHANDLE;
  zyl::win::RunOnWindowThreadAndWait([&] {
    auto popup = zyl::win::MenuWindow::CreatePopup(*menu);
    popup->id = FID_MENU;
    popup->parent = hwndFrame;
    popup->owner = hwndFrame;
    hwnd = zyl::win::Register(popup);
    // The filter copies the window's handle when it is made, so this has to follow Register.
    popup->WatchPopupButtons();
  });
  return hwnd;
}

BOOL WinPopupMenu(HWND, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG, ULONG fs) {
  auto menu = std::dynamic_pointer_cast<zyl::win::MenuWindow>(zyl::win::Find(hwndMenu));
  if (!menu || !zyl::win::Find(hwndOwner)) return FALSE;
  zyl::win::RunOnWindowThreadAndWait([&] {
    // Commands go to the owner named here, which may differ from the frame the menu was loaded
    // for.
    menu->SetCommandTarget(hwndOwner);
    menu->PopupAt(x, y, fs);
  });
  return TRUE;
}
