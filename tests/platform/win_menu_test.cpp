// The action bar and popup menus from template 5555: check marks, choices, accelerator keys
// as real key events, popup placement, fonts, and F1.
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QToolButton>

#include "platform/win/help_hook.h"
#include "win_fixture.h"

namespace zyl::testing {
namespace {

class MenuTest : public WinFixture {
 protected:
  void SetUp() override {
    WinFixture::SetUp();
    // Needs the window class that the base SetUp registers, so it comes second; the action bar
    // exists once the frame does.
    CreateFrame();
    menu_ = WinWindowFromID(frame_, FID_MENU);
    ASSERT_NE(menu_, NULLHANDLE);
  }
  // Finds an item by the id kept in its data. findChildren goes down through the submenus, so an
  // item at any depth is found; separators are passed over even if their id matches.
  static QAction* Action(HWND menu, USHORT id) {
    for (QAction* action : WidgetOf(menu)->findChildren<QAction*>()) {
      if (action->data().toUInt() == id && !action->isSeparator()) return action;
    }
    return nullptr;
  }
  static bool SetMark(HWND menu, USHORT id, bool on, BOOL searchSubmenus = TRUE) {
    // The second parameter holds the mask in its low half and the new value in its high half.
    // Clearing thus sends the mask with 0, and attributes outside the mask are left as they are.
    // The answer is non-zero when the item was found.
    return LONGFROMMR(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, searchSubmenus),
                                 MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0))) != 0;
  }
  static USHORT Mark(HWND menu, USHORT id) {
    return static_cast<USHORT>(LONGFROMMR(
        WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED))));
  }
  // Hides the controls and takes away the 45 units of height they used: 66 is the client's 64 plus
  // two border lines, so the client keeps its size.
  void DetachControls() {
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU}) {
      WinSetParent(WinWindowFromID(frame_, id), HWND_OBJECT, FALSE);
    }
    WinSendMsg(frame_, WM_UPDATEFRAME, MPFROMLONG(0x17), nullptr);
    WinSetWindowPos(frame_, HWND_TOP, 0, 0, 260, 66, SWP_SIZE);
  }
  static std::vector<USHORT> Commands(USHORT source) {
    std::vector<USHORT> commands;
    for (const Received& r : Log()) {
      // WM_COMMAND has the command in mp1 and its source in mp2, so menu choices and accelerators
      // with the same command can be told apart. The order is that of arrival.
      if (r.msg == WM_COMMAND && SHORT1FROMMP(r.mp2) == source) {
        commands.push_back(SHORT1FROMMP(r.mp1));
      }
    }
    return commands;
  }

  HWND menu_ = NULLHANDLE;
};

TEST_F(MenuTest, ActionBarHoldsTheTemplateWithOnlyAllMarked) {
  QStringList topLevel;
  // actions() gives the bar's own items, while findChildren below reaches those of the submenus as
  // well.
  for (QAction* action : WidgetOf(menu_)->actions()) topLevel << action->text();
  EXPECT_EQ(topLevel, (QStringList{"&Set", "Hi&de", "E&xit", "&Help"}));
  EXPECT_EQ(Action(menu_, 6156)->text(), "Coun&terclockwise");
  EXPECT_EQ(Mark(menu_, 6188), MIA_CHECKED);
  int marked = 0, separators = 0;
  for (QAction* action : WidgetOf(menu_)->findChildren<QAction*>()) {
    if (action->isChecked()) ++marked;
    if (action->isSeparator()) {
      ++separators;
      // A separator that could be chosen would send a command of its own.
      EXPECT_FALSE(action->isEnabled());
    }
  }
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(separators, 8);
}

TEST_F(MenuTest, SetItemAttrMovesRealCheckMarks) {
  ASSERT_TRUE(SetMark(menu_, 6153, true));
  EXPECT_TRUE(Action(menu_, 6153)->isChecked());
  EXPECT_EQ(Mark(menu_, 6153), MIA_CHECKED);
  ASSERT_TRUE(SetMark(menu_, 6153, false));
  EXPECT_FALSE(Action(menu_, 6153)->isChecked());
  EXPECT_EQ(Mark(menu_, 6153), 0);
  // An id that is not in the menu must give a failure, not be passed over in silence.
  EXPECT_FALSE(SetMark(menu_, 4242, true));
}

TEST_F(MenuTest, AnItemOnceMarkedLooksAsItDidBeforeItWasMarked) {
  QMenu* speed = Action(menu_, 6150)->menu();
  ASSERT_NE(speed, nullptr);
  // Compares pictures, not flags: some Qt styles draw an empty box beside an item that is
  // checkable but not checked, so an item that stayed checkable after its mark was cleared could
  // look different.
  const QImage neverMarked = speed->grab().toImage();
  SetMark(menu_, 6153, true);
  // Without this step the last comparison would also pass if marks were never drawn.
  ASSERT_NE(speed->grab().toImage(), neverMarked) << "the mark shows";
  SetMark(menu_, 6153, false);
  EXPECT_EQ(speed->grab().toImage(), neverMarked);
}

TEST_F(MenuTest, WithoutSubmenuSearchOnlyActionBarItemsAreFound) {
  // Item 6121 sits in a submenu, so with the search off it is not found and must stay unmarked.
  // 6300 is on the bar itself and is found either way.
  EXPECT_FALSE(SetMark(menu_, 6121, true, FALSE));
  EXPECT_FALSE(Action(menu_, 6121)->isChecked());
  EXPECT_TRUE(SetMark(menu_, 6300, true, FALSE));
}

TEST_F(MenuTest, DetachedActionBarKeepsAndTakesItsMarks) {
  SetMark(menu_, 6121, true);
  DetachControls();
  EXPECT_EQ(WinWindowFromID(frame_, FID_MENU), NULLHANDLE);
  EXPECT_EQ(Mark(menu_, 6121), MIA_CHECKED);
  // The handle of the bar stays good while the frame no longer knows it, so marks can be read and
  // set meanwhile. After the return both must be there: 6121 from before and 6155 from the time
  // away.
  ASSERT_TRUE(SetMark(menu_, 6155, true));
  WinSetParent(menu_, frame_, FALSE);
  EXPECT_TRUE(Action(menu_, 6155)->isChecked());
  EXPECT_TRUE(Action(menu_, 6121)->isChecked());
}

TEST_F(MenuTest, ChoosingAnItemSendsItsCommandAndLeavesTheMarkToTheProgram) {
  // Starts from no mark on purpose: Qt flips a checkable action when it is triggered, and here
  // such a flip would show as a mark that the program did not ask for.
  SetMark(menu_, 6121, false);
  Log().clear();
  Action(menu_, 6121)->trigger();
  Action(menu_, 6141)->trigger();
  EXPECT_EQ(Commands(CMDSRC_MENU), (std::vector<USHORT>{6121, 6141}));
  // The commands are in the log right after trigger(), with no pump between, and they arrive at
  // the client although the choice was made in the frame's menu.
  EXPECT_EQ(Last(WM_COMMAND)->hwnd, client_);
  EXPECT_FALSE(Action(menu_, 6121)->isChecked());
}

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  // The text Qt would deliver with the key; the command must not depend on it.
  const char* text;
  USHORT command;
};

// The letters come with and without Shift and must give the same command either way. The last row
// has Shift but no text, so a lookup by character alone would miss it.
const KeyCase kAccelerators[] = {
    {"F3", Qt::Key_F3, Qt::NoModifier, "", 6200},
    {"Up", Qt::Key_Up, Qt::NoModifier, "", 6122},
    {"Down", Qt::Key_Down, Qt::NoModifier, "", 6123},
    {"F12", Qt::Key_F12, Qt::NoModifier, "", 6121},
    {"AltShiftA", Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, "A", 6112},
    {"AltA", Qt::Key_A, Qt::AltModifier, "a", 6112},
    {"AltP", Qt::Key_P, Qt::AltModifier, "p", 6125},
    {"AltShiftP", Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier, "P", 6125},
    {"AltD", Qt::Key_D, Qt::AltModifier, "d", 6300},
    {"AltShiftD", Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier, "D", 6300},
    {"AltM", Qt::Key_M, Qt::AltModifier, "m", 6300},
    {"AltShiftM", Qt::Key_M, Qt::AltModifier | Qt::ShiftModifier, "M", 6300},
    {"AltX", Qt::Key_X, Qt::AltModifier, "x", 6200},
    {"AltShiftX", Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, "X", 6200},
    {"AltS", Qt::Key_S, Qt::AltModifier, "s", 6141},
    {"AltShiftSWithoutText", Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, "", 6141},
};

class AcceleratorTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  void Press(QWidget* target) {
    const KeyCase& k = GetParam();
    QKeyEvent override(QEvent::ShortcutOverride, k.key, k.modifiers, k.text);
    // A new event counts as accepted. Ignoring it first means that the check below passes only if
    // the target accepted it.
    override.ignore();
    // Qt asks with ShortcutOverride before it tries its own shortcuts; accepting that event makes
    // the key arrive as an ordinary KeyPress. Both are sent here in the order Qt uses.
    QApplication::sendEvent(target, &override);
    EXPECT_TRUE(override.isAccepted()) << "Qt's own shortcut would take the key";
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
    QApplication::sendEvent(target, &press);
  }
};

TEST_P(AcceleratorTest, KeyGivesItsCommandWithControlsShownOrHidden) {
  Log().clear();
  // Three presses give three commands: one at the client, one at the action bar, and one at the
  // client after the controls are gone. Accelerators must not hang on the visible menu.
  Press(WidgetOf(client_));
  Press(WidgetOf(menu_));
  DetachControls();
  Press(WidgetOf(client_));
  USHORT c = GetParam().command;
  EXPECT_EQ(Commands(CMDSRC_ACCELERATOR), (std::vector<USHORT>{c, c, c}));
  // A key used up as an accelerator must not reach the client as a character too.
  EXPECT_EQ(Count(WM_CHAR), 0);
}

INSTANTIATE_TEST_SUITE_P(Table5555, AcceleratorTest, ::testing::ValuesIn(kAccelerators),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the action bar from the keyboard

struct BarKeyCase {
  const char* name;
  // What is sent for one press of the key, in this order. The Alt row ends with the press, because
  // its release is sent apart with other modifiers.
  std::vector<QEvent::Type> events;
  int key;
  Qt::KeyboardModifiers modifiers;
};

const BarKeyCase kBarKeyCases[] = {
    {"F10",
     {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease},
     Qt::Key_F10,
     Qt::NoModifier},
    {"AltPressedAndReleased",
     {QEvent::ShortcutOverride, QEvent::KeyPress},
     Qt::Key_Alt,
     Qt::AltModifier},
};

class ActionBarKeyTest : public MenuTest, public ::testing::WithParamInterface<BarKeyCase> {
 protected:
  void PressKey(QWidget* target) {
    for (QEvent::Type type : GetParam().events) {
      QKeyEvent event(type, GetParam().key, GetParam().modifiers);
      // The focus is looked up anew for each event, since an earlier one may have moved it to the
      // bar, and a real key would follow it there. The target is used when nothing has the focus.
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                              &event);
    }
    if (GetParam().key == Qt::Key_Alt) {
      // Once Alt is up it no longer counts as a held modifier, so the release carries none, unlike
      // the events in the table.
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
      QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
    PumpMessages();
  }
  // Precondition for the key tests: PressKey follows the focus, so the client must really have it
  // first. Activation may come through the queue, hence the pump before the check.
  void FocusClient() {
    WidgetOf(frame_)->activateWindow();
    WidgetOf(client_)->setFocus(Qt::OtherFocusReason);
    PumpMessages();
    ASSERT_EQ(QApplication::focusWidget(), WidgetOf(client_));
  }
};

TEST_P(ActionBarKeyTest, HighlightsTheFirstItemAndGivesTheArrowsToTheBar) {
  FocusClient();
  auto* bar = qobject_cast<QMenuBar*>(WidgetOf(menu_));
  // Taken before the key, so that the later comparison proves that the highlight is really drawn
  // and not just set.
  const QImage before = bar->grab().toImage();
  PressKey(WidgetOf(client_));
  EXPECT_EQ(QApplication::focusWidget(), bar);
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction()->data().toUInt(), 6100U);
  // The first item is active, but its submenu waits for Down.
  EXPECT_FALSE(bar->activeAction()->menu()->isVisible()) << "highlighted, not opened";
  EXPECT_NE(bar->grab().toImage(), before) << "the highlight shows";

  Log().clear();
  // On the client Down is the accelerator for 6123. While the bar has the focus the same key must
  // open the submenu and send no command.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QKeyEvent downOverride(QEvent::ShortcutOverride, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(bar, &downOverride);
  QApplication::sendEvent(bar, &down);
  EXPECT_TRUE(Commands(CMDSRC_ACCELERATOR).empty()) << "Down belongs to the bar";
  EXPECT_TRUE(Action(menu_, 6100)->menu()->isVisible());
}

TEST_P(ActionBarKeyTest, SecondPressEndsTheKeyboardMode) {
  FocusClient();
  PressKey(WidgetOf(client_));
  ASSERT_EQ(QApplication::focusWidget(), WidgetOf(menu_));
  // The same key again, now starting from the bar, must hand the focus back to the client that had
  // it before.
  PressKey(WidgetOf(menu_));
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(client_));
}

TEST_P(ActionBarKeyTest, HiddenActionBarTakesNoFocus) {
  // Detached before the client takes the focus, so the key finds no bar to go to and the focus
  // must stay put.
  DetachControls();
  FocusClient();
  PressKey(WidgetOf(client_));
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(client_));
}

INSTANTIATE_TEST_SUITE_P(Keys, ActionBarKeyTest, ::testing::ValuesIn(kBarKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, OtherKeysReachTheClientAsCharacters) {
  Log().clear();
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
  QApplication::sendEvent(WidgetOf(client_), &plain);
  // Alt with a letter that is no accelerator, and below it Ctrl+S, where the table has S with Alt
  // alone: the modifiers must match as well as the key.
  QKeyEvent alt(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier, "q");
  QApplication::sendEvent(WidgetOf(client_), &alt);
  QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "");
  QApplication::sendEvent(WidgetOf(client_), &ctrlS);
  ASSERT_EQ(Count(WM_CHAR), 3);
  EXPECT_EQ(Log()[0].msg, WM_CHAR);
  // In WM_CHAR the low half of mp2 is the character and the low half of mp1 the flags. Reading
  // Log()[0] and Log()[1] by place relies on the log having been cleared just before.
  EXPECT_EQ(SHORT1FROMMP(Log()[0].mp2), 'q');
  EXPECT_NE(SHORT1FROMMP(Log()[0].mp1) & KC_CHAR, 0);
  EXPECT_NE(SHORT1FROMMP(Log()[1].mp1) & KC_ALT, 0);
  EXPECT_TRUE(Commands(CMDSRC_ACCELERATOR).empty());
}

TEST_F(MenuTest, PopupInstanceBelongsToItsWindowAndSendsCommandsThroughTheFrame) {
  // A second menu from the same template, this time with the client as its parent. It answers to
  // FID_MENU there, while the frame's own menu keeps that id under the frame.
  HWND popup = WinLoadMenu(client_, NULLHANDLE, 5555);
  ASSERT_NE(popup, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(popup, QW_PARENT), client_);
  EXPECT_EQ(WinQueryWindow(popup, QW_OWNER), client_);
  EXPECT_EQ(WinWindowFromID(client_, FID_MENU), popup);
  // A fresh instance starts with the template's mark on 6188, not with a copy of what another menu
  // has at the moment.
  EXPECT_EQ(Mark(popup, 6188), MIA_CHECKED);
  SetMark(popup, 6133, true);
  EXPECT_EQ(Mark(menu_, 6133), 0) << "each instance has marks of its own";

  // The menu is opened with the frame as owner, yet the command chosen from it must still end at
  // the client.
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame_, popup, 105, 30, 0, 582));
  auto* qmenu = qobject_cast<QMenu*>(WidgetOf(popup));
  EXPECT_TRUE(qmenu->isVisible());
  Log().clear();
  Action(popup, 6172)->trigger();
  EXPECT_EQ(Commands(CMDSRC_MENU), (std::vector<USHORT>{6172}));
  EXPECT_EQ(Last(WM_COMMAND)->hwnd, client_);

  ASSERT_TRUE(WinDestroyWindow(popup));
  EXPECT_EQ(WinWindowFromID(client_, FID_MENU), NULLHANDLE);
  // No template has this id, so the result must be a null handle.
  EXPECT_EQ(WinLoadMenu(client_, NULLHANDLE, 4242), NULLHANDLE);
}

TEST_F(MenuTest, PopupNearTheScreenCornerIsPulledOntoTheScreen) {
  HWND popup = WinLoadMenu(client_, NULLHANDLE, 5555);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Counted from the lower left, this point is five units from the right and upper edges, so a
  // menu growing from there to the right and upwards would leave the screen.
  ASSERT_TRUE(
      WinPopupMenu(HWND_DESKTOP, frame_, popup, screen.width() - 5, screen.height() - 5, 0, 582));
  QRect placed = WidgetOf(popup)->geometry();
  EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
  // The same menu is opened again where it has room. Now it must not be moved: its lower left
  // corner is the given point, and the bottom row is 30 above the lowest one.
  WinPopupMenu(HWND_DESKTOP, frame_, popup, 105, 30, 0, 582);
  placed = WidgetOf(popup)->geometry();
  EXPECT_EQ(placed.left(), 105);
  EXPECT_EQ(placed.bottom(), zyl::win::DesktopOrigin().y() - 1 - 30);
}

TEST_F(MenuTest, FontParameterLettersTheActionBarItsSubmenusAndTheTitleBar) {
  // The value is a point size, a dot and a face name. The size passed along counts the closing
  // zero, since sizeof is taken of an array.
  const char kSmallSerif[] = "8.Tms Rmn";
  ASSERT_TRUE(WinSetPresParam(menu_, PP_FONTNAMESIZE, sizeof kSmallSerif, (PVOID)kSmallSerif));
  EXPECT_EQ(WidgetOf(menu_)->font().pointSize(), 8);
  // The platform's face name is mapped to a font of the host, so the test asks for the mapped
  // name.
  EXPECT_EQ(WidgetOf(menu_)->font().families().value(0), "DejaVu Serif");
  // Submenus are widgets of their own; the bar's font must be handed to them too.
  for (QMenu* submenu : WidgetOf(menu_)->findChildren<QMenu*>()) {
    EXPECT_EQ(submenu->font().pointSize(), 8);
  }
  const char kTitle[] = "10.System Proportional";
  // The title bar is set through its own handle, with another size and face, so the two settings
  // cannot be mistaken for each other.
  HWND title = WinWindowFromID(frame_, FID_TITLEBAR);
  ASSERT_TRUE(WinSetPresParam(title, PP_FONTNAMESIZE, sizeof kTitle, (PVOID)kTitle));
  EXPECT_EQ(WidgetOf(title)->font().pointSize(), 10);
  EXPECT_EQ(WidgetOf(title)->font().families().value(0), "DejaVu Sans");
}

// The extension button's icon is read only when it is drawn, and then it is the style's own.
TEST_F(MenuTest, ItemsThatDoNotFitShowTheExtensionButtonWithTheStylesOwnIcon) {
  // At 24 points the items are too wide for a frame of 260, which makes Qt show its extension
  // button.
  const char kLarge[] = "24.Tms Rmn";
  ASSERT_TRUE(WinSetPresParam(menu_, PP_FONTNAMESIZE, sizeof kLarge, (PVOID)kLarge));
  auto* bar = qobject_cast<QMenuBar*>(WidgetOf(menu_));
  ASSERT_NE(bar, nullptr);
  // Qt gives this button no public access, so it is found by the object name Qt sets on it.
  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(extension, nullptr);
  // Asks whether the button is shown within the bar, whatever the state of the windows above it.
  EXPECT_TRUE(extension->isVisibleTo(bar));

  const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  const QIcon own =
      style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar);
  // Both icons are drawn at the button's icon size and compared as pictures, since two QIcon
  // objects cannot be compared directly. The null check keeps two empty pictures from passing as
  // equal.
  const QImage shown = extension->icon().pixmap(extension->iconSize()).toImage();
  EXPECT_FALSE(shown.isNull());
  EXPECT_EQ(shown, own.pixmap(extension->iconSize()).toImage());
}

TEST_F(MenuTest, F1AsksForHelpOnTheFrameOrTheHighlightedItem) {
  std::vector<zyl::win::HelpRequest> requests;
  zyl::win::SetHelpRequestHandler(
      [&](const zyl::win::HelpRequest& request) { requests.push_back(request); });
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // The first request comes from the client, but must name the frame as active window and carry
  // the frame's id.
  QApplication::sendEvent(WidgetOf(client_), &f1);

  HWND popup = WinLoadMenu(client_, NULLHANDLE, 5555);
  WinPopupMenu(HWND_DESKTOP, frame_, popup, 105, 30, 0, 582);
  auto* qmenu = qobject_cast<QMenu*>(WidgetOf(popup));
  // Highlighted by hand, because the request made from a menu reports the item that is active when
  // F1 arrives.
  qmenu->setActiveAction(Action(popup, 6200));
  QKeyEvent f1InMenu(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(qmenu, &f1InMenu);

  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(requests[0].activeWindow, frame_);
  EXPECT_EQ(requests[0].windowId, kMainId);
  EXPECT_FALSE(requests[0].fromMenu);
  // The open popup does not count as the active window: that is still the frame, and fromMenu
  // together with itemId tells where the key was pressed.
  EXPECT_EQ(requests[1].activeWindow, frame_);
  EXPECT_EQ(requests[1].itemId, 6200);
  EXPECT_TRUE(requests[1].fromMenu);
}

}  // namespace
}  // namespace zyl::testing
