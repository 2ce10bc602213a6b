// Mouse pointers: the program's pointer resources, the system pointers, and where a pointer
// that was set shows.
#include <QCursor>
#include <QEnterEvent>
#include <QPixmap>

#include "win_fixture.h"

namespace zyl::testing {
namespace {

// The test below uses this id both to load the pointer and to check its picture; the other tests
// with a loaded pointer take 12051.
constexpr ULONG kFirstPlanetPointer = 12050;

class PointerTest : public WinFixture {};

TEST_F(PointerTest, WaitPointerBeforeAnyWindowHoldsUntilTheMouseEntersAClient) {
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  ASSERT_NE(wait, NULLHANDLE);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE), wait);
  EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), wait);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  // With no client widget yet, the pointer has to live somewhere else: Qt's application-wide
  // override cursor.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  CreateFrame();
  QWidget* client = WidgetOf(client_);
  // The enter event is built by hand and sent straight to the client, so the result does not
  // depend on where the real mouse stands.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), client->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(client, &enter);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Entering ends the wait pointer altogether: it does not move on to the client's own cursor,
  // which stays the arrow.
  EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PointerTest, LoadedPointerShowsOverTheClientWithItsHotSpotAtTheCentre) {
  CreateFrame();
  WidgetOf(frame_)->activateWindow();
  PumpMessages();
  HPOINTER planet = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kFirstPlanetPointer);
  ASSERT_NE(planet, NULLHANDLE);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, planet));
  QCursor shown = WidgetOf(client_)->cursor();
  EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
  // The hot spot is half of the 32 x 32 size checked below, 32 / 2 = 16 both ways.
  EXPECT_EQ(shown.hotSpot(), QPoint(16, 16));
  EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
  EXPECT_TRUE(shown.pixmap().hasAlphaChannel());
}

TEST_F(PointerTest, WaitPointerOfStartupEndsWhenTheProgramWaitsForMessages) {
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)));
  CreateFrame();
  // Creating the frame must not end the wait pointer by itself; that is left to WinGetMsg.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  // A posted message makes sure that WinGetMsg has something to return instead of blocking on an
  // empty queue.
  ASSERT_TRUE(WinPostMsg(client_, WM_USER, nullptr, nullptr));
  QMSG qmsg{};
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(WidgetOf(WinWindowFromID(frame_, FID_TITLEBAR))->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PointerTest, PlanetPointerShowsOverTheClientOnlyNeverOverTheFramesControls) {
  CreateFrame();
  WidgetOf(frame_)->activateWindow();
  PumpMessages();
  QCursor::setPos(WidgetOf(client_)->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 12051)));
  EXPECT_EQ(WidgetOf(client_)->cursor().shape(), Qt::BitmapCursor);
  for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU}) {
    EXPECT_EQ(WidgetOf(WinWindowFromID(frame_, id))->cursor().shape(), Qt::ArrowCursor)
        << "control " << id;
  }
}

TEST_F(PointerTest, UnknownPointersFail) {
  // The number 4242 is tried here as a resource id and below as a pointer handle, and has to fail
  // as both.
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 4242), NULLHANDLE);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 99, FALSE), NULLHANDLE);
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 4242));
}

}  // namespace
}  // namespace zyl::testing
