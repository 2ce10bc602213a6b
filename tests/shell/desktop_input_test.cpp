// The program's window as a desktop user meets it, driven through real Qt events on the real
// widgets: the frame controls' fonts after starting hidden, the popup menu and the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <ostream>
#include <vector>

#include "main_window_fixture.h"
#include "platform/win/window_object.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Gives null for a handle that has no window object. The tests use the result directly, so the
// window must exist when they ask; the pointer does not own the widget.
QWidget* WidgetOf(HWND hwnd) {
  auto window = zyl::win::Find(hwnd);
  return window ? window->Widget() : nullptr;
}

// A key as the keyboard gives it: the shortcut check first, then the press.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
  // Qt creates key events as accepted. Ignoring this one first means that only a receiver that
  // claims the key marks it as accepted, as with a real shortcut check.
  override.ignore();
  QApplication::sendEvent(target, &override);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

class StartedHiddenTest : public MainWindowTest {
 protected:
  // The window is made with its controls already detached, so the font scheme has to reach windows
  // that are not in the frame at that moment.
  void BeforeCreate() override {
    AboutOn = 0;
    TitleBarHidden = 1;
    FontType = IDM_FONT_ZYLORAN;
  }
};

TEST_F(StartedHiddenTest, AltDShowsTheControlsInTheFontScheme) {
  ASSERT_EQ(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR), NULLHANDLE);
  PressKey(WidgetOf(hwndClient), Qt::Key_D, Qt::AltModifier, QStringLiteral("d"));
  ASSERT_EQ(TitleBarHidden, 0U);
  // The title bar can be looked up by its identifier only after the controls are back, which is
  // why the handle is fetched here and not before the key press.
  const QFont title = WidgetOf(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR))->font();
  EXPECT_EQ(title.pointSize(), 12);
  EXPECT_EQ(title.families().value(0), "DejaVu Serif");
  const QFont actionBar = WidgetOf(WinWindowFromID(hwndFrame.load(), FID_MENU))->font();
  EXPECT_EQ(actionBar.pointSize(), 8);
  EXPECT_EQ(actionBar.families().value(0), "DejaVu Serif");
}

// ---- the popup menu of the hidden form

constexpr quint64 kLongAfter = 10000;  // ms: no double click
constexpr quint64 kSoonAfter = 50;     // ms: within any double-click time

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint global,
               quint64 timestamp) {
  // Qt events carry both positions, and the local one is derived from the screen point so the two
  // cannot disagree. A point outside the widget is allowed and gives local coordinates beyond its
  // edges.
  const QPointF local = widget->mapFromGlobal(QPointF(global));
  // Qt reports the buttons still down after the event: a press includes its own button, a release
  // no longer does.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, local, QPointF(global), button, held, Qt::NoModifier);
  // The tests set the times themselves, so a pause of ten seconds or a quick double click is
  // played without any real waiting.
  event.setTimestamp(timestamp);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, Qt::MouseButton button, QPoint global, quint64 timestamp) {
  SendMouse(widget, QEvent::MouseButtonPress, button, global, timestamp);
  SendMouse(widget, QEvent::MouseButtonRelease, button, global, timestamp + 1);
}

class PopupTest : public MainWindowTest {
 protected:
  void BeforeCreate() override { AboutOn = 0; }
  // The base class makes the window first; only then can the command hide its controls. The hidden
  // form is required, since a right click opens the popup there and nowhere else.
  void SetUp() override {
    MainWindowTest::SetUp();
    Command(IDM_HIDE);
    ASSERT_EQ(TitleBarHidden, 1U);
  }

  // A right click on the client, which opens the popup; the popup's widget.
  QMenu* OpenPopup(QPoint clientPoint, quint64 timestamp) {
    QWidget* client = WidgetOf(hwndClient);
    Click(client, Qt::RightButton, client->mapToGlobal(clientPoint), timestamp);
    auto* popup = qobject_cast<QMenu*>(WidgetOf(hwndPopupMenu));
    // A function that returns a value cannot use ASSERT, so a missing popup is only recorded here
    // and the callers check for null before they go on.
    EXPECT_TRUE(popup != nullptr && popup->isVisible());
    return popup;
  }

  // Each menu action carries its command number as data, so items are found by command and not by
  // their text or place. The result is a screen point, ready to be used in a click.
  static QPoint CentreOf(QMenu* popup, USHORT command) {
    for (QAction* action : popup->actions()) {
      if (action->data().toUInt() == command) {
        return popup->mapToGlobal(popup->actionGeometry(action).center());
      }
    }
    ADD_FAILURE() << "no item " << command;
    return {};
  }

  // The chosen command may still be waiting in the queue, so it is handled first. A released
  // planet space is the sign that the window has been closed.
  static bool Closing() {
    zyl::testing::PumpMessages();
    return hpsPlanet.load() == NULLHANDLE;
  }
};

struct ButtonCase {
  const char* name;
  Qt::MouseButton button;
  bool chooses;
};

class PopupButtonTest : public PopupTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PopupButtonTest, OnlyButtonOneChoosesAnItem) {
  QMenu* popup = OpenPopup(QPoint(5, 5), 0);
  ASSERT_NE(popup, nullptr);
  // Exit is chosen because its effect is easy to see. The click comes 10000 ms after the one that
  // opened the popup, so a right click here is not taken for the second half of a double click.
  Click(popup, GetParam().button, CentreOf(popup, IDM_EXIT), kLongAfter);
  EXPECT_EQ(Closing(), GetParam().chooses);
  // A button that does not choose must also leave the popup open.
  EXPECT_EQ(popup->isVisible(), !GetParam().chooses);
}

const ButtonCase kButtonCases[] = {
    {"ButtonOne", Qt::LeftButton, true},
    {"ButtonTwo", Qt::RightButton, false},
    {"MiddleButton", Qt::MiddleButton, false},
};

INSTANTIATE_TEST_SUITE_P(Buttons, PopupButtonTest, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second press lands on the popup the first one opened, over an item or beside the popup.
struct SecondPressCase {
  const char* name;
  bool onItem;
};

class RightDoubleClickTest : public PopupTest,
                             public ::testing::WithParamInterface<SecondPressCase> {};

TEST_P(RightDoubleClickTest, RunsThePlanetDialogAndChoosesNothing) {
  CurPlanet.store(120);
  QWidget* client = WidgetOf(hwndClient);
  QPoint at = client->mapToGlobal(QPoint(2, 2));
  if (GetParam().onItem) {
    // This first popup only serves to find out where the Exit item lies on the screen. The popup
    // opens at a place fixed by the frame, not by the click, so the next one puts Exit at the same
    // point.
    QMenu* first = OpenPopup(QPoint(2, 2), 0);
    ASSERT_NE(first, nullptr);
    at = CentreOf(first, IDM_EXIT);
    first->close();
  }
  QMenu* popup = OpenPopup(client->mapFromGlobal(at), kLongAfter);
  ASSERT_NE(popup, nullptr);
  // Checks the setup itself: without it, a changed popup position would silently turn one row into
  // a copy of the other.
  ASSERT_EQ(popup->geometry().contains(at), GetParam().onItem);
  // The second press of a double click reaches the popup, which holds the mouse, as Qt's double
  // click event.
  SendMouse(popup, QEvent::MouseButtonDblClick, Qt::RightButton, at, kLongAfter + kSoonAfter);
  // The opening press is at 10000 ms, the double click at 10050 and this release at 10051. The
  // release also falls on the Exit item in the first row and must not choose it.
  SendMouse(popup, QEvent::MouseButtonRelease, Qt::RightButton, at, kLongAfter + kSoonAfter + 1);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(Closing());
  EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), IDD_PLANETS1), 1);
  // Whatever the two presses do to the planet number, it has to be 120 again at the end.
  EXPECT_EQ(CurPlanet.load(), 120);
}

const SecondPressCase kSecondPressCases[] = {
    {"OverAnItem", true},
    {"BesideThePopup", false},
};

INSTANTIATE_TEST_SUITE_P(SecondPress, RightDoubleClickTest, ::testing::ValuesIn(kSecondPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the mouse pointer over the client

struct PointerCase {
  const char* name;
  BOOL pointersOn;
  Qt::CursorShape overClient;
};

class PointerSettingTest : public MainWindowTest,
                           public ::testing::WithParamInterface<PointerCase> {
 protected:
  // The parameter is already available before the window is made, so the pointer setting is in
  // force from creation on.
  void BeforeCreate() override {
    AboutOn = 0;
    PointerOn = GetParam().pointersOn;
  }
};

TEST_P(PointerSettingTest, MovingOverTheClientShowsThePlanetPointerOnlyWhenPointersAreOn) {
  QWidget* client = WidgetOf(hwndClient);
  const QPoint inside(20, 20);
  // The real pointer is moved as well as the event sent, so code that asks for the current pointer
  // position gets the same point as the event.
  QCursor::setPos(client->mapToGlobal(inside));
  QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(client->mapToGlobal(inside)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(client, &move);
  EXPECT_EQ(client->cursor().shape(), GetParam().overClient);
  // The planet pointer belongs to the client alone; the title bar keeps the arrow in both rows.
  EXPECT_EQ(WidgetOf(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR))->cursor().shape(),
            Qt::ArrowCursor);
}

// A BitmapCursor shape means a pointer made from a picture, so it tells the program's own pointer
// from the standard arrow.
const PointerCase kPointerCases[] = {
    {"PointersOn", TRUE, Qt::BitmapCursor},
    {"PointersOff", FALSE, Qt::ArrowCursor},
};

INSTANTIATE_TEST_SUITE_P(Pointers, PointerSettingTest, ::testing::ValuesIn(kPointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
