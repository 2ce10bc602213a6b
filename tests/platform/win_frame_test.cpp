// The frame the layer draws: geometry with and without its controls, placement in desktop
// coordinates, the messages of creation, showing and input.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include "platform/win/window_object.h"
#include "win_fixture.h"

namespace zyl::testing {
namespace {

// The order counts: Detach returns its handles in it, so index 3 is the menu.
constexpr std::array kControls{FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU};

class FrameTest : public WinFixture {
 protected:
  // Moves the frame's controls under HWND_OBJECT and returns their handles. The handles are looked
  // up first, because the frame no longer finds a control by its id once the control has another
  // parent.
  std::vector<HWND> Detach() {
    std::vector<HWND> controls;
    for (ULONG id : kControls) controls.push_back(WinWindowFromID(frame_, id));
    for (HWND control : controls) WinSetParent(control, HWND_OBJECT, FALSE);
    // A change of parent alone is not relied on for the layout: this message tells the frame that
    // its set of controls has changed.
    WinSendMsg(frame_, WM_UPDATEFRAME, MPFROMLONG(0x17), nullptr);
    return controls;
  }
};

TEST_F(FrameTest, StandardFrameHasItsClientInsideBorderUnderTheControls) {
  CreateFrame(260, 111);
  SWP client = PositionOf(client_);
  EXPECT_EQ(client.x, 1);
  EXPECT_EQ(client.y, 1);
  // The border takes one unit on each side: 260 - 2 = 258. In height 111 - 2 = 109, of which the
  // client has 64, leaving 45 for the title bar and action bar. With y counted from the bottom, y
  // = 1 puts the client below them.
  EXPECT_EQ(client.cx, 258);
  EXPECT_EQ(client.cy, 64);
  EXPECT_EQ(WinWindowFromID(frame_, FID_CLIENT), client_);
  EXPECT_EQ(WinQueryWindow(client_, QW_PARENT), frame_);
  for (ULONG id : kControls) EXPECT_NE(WinWindowFromID(frame_, id), NULLHANDLE) << id;
}

TEST_F(FrameTest, DetachedControlsLeaveTheClientFillingTheBorderedFrame) {
  CreateFrame(260, 111);
  std::vector<HWND> controls = Detach();
  // 66 is the client's 64 plus the two border lines, so a frame without controls needs 45 less
  // height for the same client. Only SWP_SIZE is given, so the zeros do not move the frame.
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 260, 66, SWP_SIZE));
  SWP client = PositionOf(client_);
  EXPECT_EQ(client.x, 1);
  EXPECT_EQ(client.y, 1);
  EXPECT_EQ(client.cx, 258);
  EXPECT_EQ(client.cy, 64);
  for (ULONG id : kControls) EXPECT_EQ(WinWindowFromID(frame_, id), NULLHANDLE) << id;
  // The controls still exist as windows and can be asked for their parent; they are merely hidden
  // while away from the frame.
  for (HWND control : controls) {
    EXPECT_EQ(WinQueryWindow(control, QW_PARENT), HWND_OBJECT);
    EXPECT_FALSE(WidgetOf(control)->isVisible());
  }

  // The way back mirrors Detach: parent first, then the update message, then the 45 units of
  // height. The client must come out at 64 again, and the menu must be the same window as before,
  // not a new one.
  for (HWND control : controls) WinSetParent(control, frame_, FALSE);
  WinSendMsg(frame_, WM_UPDATEFRAME, MPFROMLONG(0x17), nullptr);
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 260, 111, SWP_SIZE));
  EXPECT_EQ(PositionOf(client_).cy, 64);
  EXPECT_EQ(WinWindowFromID(frame_, FID_MENU), controls[3]);
  EXPECT_TRUE(WidgetOf(controls[3])->isVisible());
}

TEST_F(FrameTest, SizeAloneKeepsTheLowerLeftCornerAndMovesTheTopEdge) {
  CreateFrame(260, 111, 5, 5);
  QRect before = WidgetOf(frame_)->geometry();
  // Without SWP_MOVE the 300, 300 must be ignored; the checks for 5, 5 below would catch a frame
  // that took them.
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 300, 300, 309, 66, SWP_SIZE));
  SWP after = PositionOf(frame_);
  EXPECT_EQ(after.x, 5);
  EXPECT_EQ(after.y, 5);
  EXPECT_EQ(after.cx, 309);
  EXPECT_EQ(after.cy, 66);
  QRect qt = WidgetOf(frame_)->geometry();
  EXPECT_EQ(qt.bottom(), before.bottom());
  // The height falls from 111 to 66, and Qt counts y downwards, so the top edge goes 45 down while
  // the bottom edge stays.
  EXPECT_EQ(qt.top(), before.top() + 45);
}

TEST_F(FrameTest, PlacementIsInDesktopCoordinatesFromTheLowerLeft) {
  CreateFrame(260, 111, 5, 5);
  QRect qt = WidgetOf(frame_)->geometry();
  EXPECT_EQ(qt.left(), zyl::win::DesktopOrigin().x() + 5);
  // QRect::bottom() is the last row inside the rectangle, hence the 1: a frame at y = 0 has its
  // bottom row at the origin's y - 1, and y = 5 lifts it five rows above that.
  EXPECT_EQ(qt.bottom(), zyl::win::DesktopOrigin().y() - 1 - 5);
}

struct PlacementCase {
  const char* name;
  LONG x;
  LONG y;
  // True where the position must be left alone, false where the frame must be pulled back.
  bool keptAsGiven;
};

class FramePlacementTest : public FrameTest, public ::testing::WithParamInterface<PlacementCase> {};

// A saved position off every screen must not lose the window: it comes back wholly onto the
// screen. One still partly on the screen is the user's choice and stays.
TEST_P(FramePlacementTest, PositionOffEveryScreenComesBackWhollyOntoIt) {
  const PlacementCase& c = GetParam();
  CreateFrame(260, 111, c.x, c.y);
  // The available area leaves out space the desktop keeps for itself, such as panels, so a frame
  // pulled back must not lie under those either.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect placed = WidgetOf(frame_)->geometry();
  if (c.keptAsGiven) {
    EXPECT_EQ(PositionOf(frame_).x, c.x);
    EXPECT_EQ(PositionOf(frame_).y, c.y);
  } else {
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
  }
  // Holds for both kinds of case: pulling a frame back may move it but not shrink it.
  EXPECT_EQ(placed.size(), QSize(260, 111));
}

// The rows probe the edge of the rule. At x = -100 a frame 260 wide still shows 160 columns, so it
// stays. At y = -111 a frame 111 high covers rows -111 to -1 and just misses the screen, so it is
// moved.
const PlacementCase kPlacementCases[] = {
    {"OnTheScreen", 5, 5, true},
    {"PartlyOffTheLeft", -100, 5, true},
    {"FarRightAndAbove", 5000, 5000, false},
    {"FarLeftAndBelow", -3000, -3000, false},
    {"JustBelowTheBottom", 5, -111, false},
};

INSTANTIATE_TEST_SUITE_P(Positions, FramePlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ClientHearsCreateSizeShowAndPaintInOrder) {
  CreateFrame(260, 111);
  std::vector<ULONG> order;
  for (const Received& r : Log()) {
    // Other messages and other windows are left out, so the test fixes the relative order of these
    // four and that each comes once, but not what else may arrive between them.
    if (r.hwnd == client_ &&
        (r.msg == WM_CREATE || r.msg == WM_SIZE || r.msg == WM_SHOW || r.msg == WM_PAINT)) {
      order.push_back(r.msg);
    }
  }
  EXPECT_EQ(order, (std::vector<ULONG>{WM_CREATE, WM_SIZE, WM_SHOW, WM_PAINT}));
  const Received* size = Last(WM_SIZE);
  // WM_SIZE carries the new size in mp2, width in the low half and height in the high half, and it
  // is the client's own size, not the frame's 260 by 111.
  EXPECT_EQ(SHORT1FROMMP(size->mp2), 258);
  EXPECT_EQ(SHORT2FROMMP(size->mp2), 64);
  EXPECT_EQ(LONGFROMMP(Last(WM_SHOW)->mp1), TRUE);
}

TEST_F(FrameTest, InvalidationsWaitingTogetherGiveOnePaint) {
  CreateFrame();
  // Creation has painted once already; without this the counts below would start at one.
  Log().clear();
  WinInvalidateRegion(client_, NULLHANDLE, FALSE);
  WinInvalidateRegion(client_, NULLHANDLE, FALSE);
  // The last argument says whether children are included. With TRUE the client is invalidated a
  // third time, yet the three requests wait for the same pump and are merged into one paint.
  WinInvalidateRegion(frame_, NULLHANDLE, TRUE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT), 1);
  WinInvalidateRegion(frame_, NULLHANDLE, FALSE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT), 1) << "the frame alone keeps what its surface holds";
  // The wider frame makes the client wider as well, and the class has CS_SIZEREDRAW, so a paint is
  // due without any call to invalidate.
  WinSetWindowPos(frame_, HWND_TOP, 0, 0, 309, 111, SWP_SIZE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT), 2);
}

TEST_F(FrameTest, CreationFailsWithoutItsClassOrWhenTheSeamSaysSo) {
  ULONG flags = kFrameFlags;
  HWND client = NULLHANDLE;
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "NoSuchClass", nullptr, 0, NULLHANDLE,
                               kMainId, &client),
            NULLHANDLE);
  // The seam makes the next call of that name fail, though its class is registered. The check on
  // WM_CREATE afterwards shows that neither failed attempt got as far as the client's procedure.
  FailNextCalls("WinCreateStdWindow", 1);
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, nullptr, 0, NULLHANDLE,
                               kMainId, &client),
            NULLHANDLE);
  EXPECT_EQ(Count(WM_CREATE), 0);
  FailNextCalls("WinRegisterClass", 1);
  EXPECT_FALSE(WinRegisterClass(hab_, kClientClass, RecordingProc, CS_SIZEREDRAW, 0));
}

TEST_F(FrameTest, FailedPlacementLeavesTheFrameAsItWas) {
  CreateFrame(260, 111, 5, 5);
  // The failure is good for one call. The same request is then made twice: the first must leave
  // the height at 111, the second must reach 66, so a failure leaves nothing behind that blocks a
  // retry.
  FailNextCalls("WinSetWindowPos", 1);
  EXPECT_FALSE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 260, 66, SWP_SIZE));
  EXPECT_EQ(PositionOf(frame_).cy, 111);
  EXPECT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 5, 5, 260, 66, SWP_SIZE));
  EXPECT_EQ(PositionOf(frame_).cy, 66);
}

TEST_F(FrameTest, TitleGoesToTheTitleBarAndTheWindowTitle) {
  CreateFrame();
  ASSERT_TRUE(WinSetWindowText(frame_, "Zyloran v1.2"));
  EXPECT_EQ(WidgetOf(frame_)->windowTitle(), "Zyloran v1.2");
  char text[64] = {};
  // The title bar is a window with a text of its own, so it is asked separately. The result is the
  // length without the closing zero, 12 here.
  EXPECT_EQ(WinQueryWindowText(WinWindowFromID(frame_, FID_TITLEBAR), sizeof text, text), 12);
  EXPECT_STREQ(text, "Zyloran v1.2");

  // An entry in the switch list brings its own title, which replaces the one set through
  // WinSetWindowText.
  SWCNTRL entry{frame_, 0, 0, 0, 0, SWL_VISIBLE, SWL_JUMPABLE, "Other title", PROG_PM};
  EXPECT_NE(WinAddSwitchEntry(&entry), NULLHANDLE);
  EXPECT_EQ(WidgetOf(frame_)->windowTitle(), "Other title");
}

struct MouseCase {
  const char* name;
  QEvent::Type type;
  Qt::MouseButton button;
  ULONG expected;
};

constexpr MouseCase kMouseCases[] = {
    {"LeftPress", QEvent::MouseButtonPress, Qt::LeftButton, WM_BUTTON1DOWN},
    {"LeftRelease", QEvent::MouseButtonRelease, Qt::LeftButton, WM_BUTTON1UP},
    {"LeftDoubleClick", QEvent::MouseButtonDblClick, Qt::LeftButton, WM_BUTTON1DBLCLK},
    {"RightPress", QEvent::MouseButtonPress, Qt::RightButton, WM_BUTTON2DOWN},
    {"RightDoubleClick", QEvent::MouseButtonDblClick, Qt::RightButton, WM_BUTTON2DBLCLK},
    {"Move", QEvent::MouseMove, Qt::NoButton, WM_MOUSEMOVE},
};

class FrameMouseTest : public FrameTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(FrameMouseTest, ReachesTheClientInPlatformCoordinates) {
  CreateFrame();
  QWidget* client = WidgetOf(client_);
  QPointF local(10, 5);
  // Qt's button state describes the moment after the event, so a released button is no longer in
  // it. For a move the button is NoButton and the state comes out empty too.
  Qt::MouseButtons buttons = GetParam().type == QEvent::MouseButtonRelease
                                 ? Qt::NoButton
                                 : Qt::MouseButtons(GetParam().button);
  QMouseEvent event(GetParam().type, local, client->mapToGlobal(local), GetParam().button, buttons,
                    Qt::NoModifier);
  // sendEvent returns after the event has been handled, so the log can be read without pumping.
  QApplication::sendEvent(client, &event);
  const Received* got = Last(GetParam().expected);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->hwnd, client_);
  EXPECT_EQ(SHORT1FROMMP(got->mp1), 10);
  // Qt's y = 5 counts from the top of a client 64 high. From the bottom, with rows 0 to 63, the
  // same point is 64 - 1 - 5 = 58; x needs no change.
  EXPECT_EQ(SHORT2FROMMP(got->mp1), 64 - 1 - 5);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FrameMouseTest, ::testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ClosingTheWindowPostsCloseToTheClientAndKeepsTheFrame) {
  CreateFrame();
  WidgetOf(frame_)->close();
  // The close request reaches the client through the queue, so it is counted after a pump. The
  // frame lives on because destroying it is left to the program.
  PumpMessages();
  EXPECT_EQ(Count(WM_CLOSE), 1);
  EXPECT_NE(zyl::win::Find(frame_), nullptr);
}

TEST_F(FrameTest, SystemMenuOffersRestoreMoveMinimizeAndClose) {
  CreateFrame();
  auto* menu = WidgetOf(WinWindowFromID(frame_, FID_SYSMENU))->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* action : menu->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"&Restore", "&Move", "Mi&nimize", "&Close"}));
  // The actions are picked by their place in the list just checked: 2 is Minimize, 0 is Restore
  // and 3 is Close. Another order in the menu would make these lines trigger something else.
  menu->actions().at(2)->trigger();
  EXPECT_TRUE(WidgetOf(frame_)->isMinimized());
  menu->actions().at(0)->trigger();
  EXPECT_FALSE(WidgetOf(frame_)->isMinimized());
  menu->actions().at(3)->trigger();
  PumpMessages();
  EXPECT_EQ(Count(WM_CLOSE), 1);
}

// The system-menu button as the user presses it: the menu opens with Restore greyed unless the
// window is minimized.
TEST_F(FrameTest, SystemMenuGreysRestoreWhileTheWindowIsNormal) {
  CreateFrame();
  QWidget* button = WidgetOf(WinWindowFromID(frame_, FID_SYSMENU));
  auto* menu = button->findChild<QMenu*>();
  // Sends the press straight to the button, so the menu opens the way it does for a user and its
  // items get the state that fits the window at that moment.
  auto press = [button] {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  };
  press();
  ASSERT_TRUE(menu->isVisible());
  std::vector<bool> enabled;
  for (QAction* action : menu->actions()) enabled.push_back(action->isEnabled());
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, true}));
  // Closed before the next press, so that press opens the menu afresh and Restore is judged again
  // with the window minimized.
  menu->close();
  WidgetOf(frame_)->showMinimized();
  press();
  EXPECT_TRUE(menu->actions().at(0)->isEnabled());
  menu->close();
}

// Move as the platform's: the frame follows the arrow keys until Enter; Escape puts it back.
TEST_F(FrameTest, SystemMenuMoveFollowsTheArrowKeys) {
  CreateFrame(260, 111, 100, 100);
  QWidget* frame = WidgetOf(frame_);
  auto* menu = WidgetOf(WinWindowFromID(frame_, FID_SYSMENU))->findChild<QMenu*>();
  // Keys go to the frame's widget, not to the client, since the frame follows them while a move is
  // on.
  auto key = [frame](int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(frame, &press);
  };
  const QPoint start = frame->pos();
  menu->actions().at(1)->trigger();
  // Pumped so that the move has begun before the first key, and the log is cleared so that only
  // messages from the keys are counted.
  PumpMessages();
  Log().clear();
  key(Qt::Key_Right);
  key(Qt::Key_Up);
  key(Qt::Key_Up);  // an accelerator key elsewhere: here it moves the frame only
  key(Qt::Key_Return);
  // One step is 10 pixels: one Right gives +10, two Ups give -20, negative because Qt's y grows
  // downwards.
  EXPECT_EQ(frame->pos(), start + QPoint(10, -20));
  EXPECT_EQ(Count(WM_COMMAND) + Count(WM_CHAR), 0);

  menu->actions().at(1)->trigger();
  PumpMessages();
  key(Qt::Key_Left);
  // Escape undoes this second move alone: the frame returns to where the first one left it, not to
  // start.
  key(Qt::Key_Escape);
  EXPECT_EQ(frame->pos(), start + QPoint(10, -20));
  key(Qt::Key_Left);
  EXPECT_EQ(frame->pos(), start + QPoint(10, -20)) << "the move has ended";
}

TEST_F(FrameTest, FrameCarriesItsIconAndGivesTheClientTheFocus) {
  CreateFrame();
  EXPECT_FALSE(WidgetOf(frame_)->windowIcon().isNull());
  PumpMessages();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, client_));
  PumpMessages();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client_);
  // The focus went to the client, but the active window is the frame that holds it.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, 4242));
}

TEST_F(FrameTest, MinimizeAndRestoreTellTheClientItsVisibility) {
  CreateFrame();
  Log().clear();
  // With SWP_MINIMIZE alone the zeros for place and size are not applied. The pump after each call
  // keeps the two changes apart, so that each is heard as its own WM_SHOW.
  WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  PumpMessages();
  WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  PumpMessages();
  std::vector<std::uintptr_t> shows;
  for (const Received& r : Log()) {
    if (r.msg == WM_SHOW) shows.push_back(LONGFROMMP(r.mp1));
  }
  // The values are WM_SHOW's mp1: FALSE on minimizing, then TRUE on restoring. The show from
  // creation was cleared with the log.
  EXPECT_EQ(shows, (std::vector<std::uintptr_t>{FALSE, TRUE}));
}

TEST_F(FrameTest, DestroyingTheFrameTakesClientAndDetachedControlsWithIt) {
  CreateFrame();
  // Once detached, the controls have HWND_OBJECT as parent, so destroying the frame's children
  // would not reach them; the frame must still take them along.
  std::vector<HWND> controls = Detach();
  ASSERT_TRUE(WinDestroyWindow(frame_));
  // The log holds messages to windows of the test class, and the client is the one such window
  // here, so one is the full count.
  EXPECT_EQ(Count(WM_DESTROY), 1);
  EXPECT_EQ(zyl::win::Find(client_), nullptr);
  for (HWND control : controls) EXPECT_EQ(zyl::win::Find(control), nullptr);
  // The handle is stale now, and calls that use it must report failure.
  EXPECT_FALSE(WinDestroyWindow(frame_));
  EXPECT_FALSE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 10, 10, SWP_SIZE));
}

}  // namespace
}  // namespace zyl::testing
