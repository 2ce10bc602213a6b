// The dialog manager on real Qt dialogs: messages to the procedure, default handling, control
// messages, placement and the modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dlg.h"
#include "platform/dlg/dialog_parts.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/help_hook.h"
#include "platform/win/window_object.h"

namespace {

constexpr ULONG kPage1 = 15001;
constexpr ULONG kPage2 = 15016;
constexpr ULONG kStatus = 7601;
constexpr ULONG kAlarm = 15002;
constexpr ULONG kSwap = 15018;

// One message as the procedure got it, in raw 16-bit halves whose meaning depends on msg. For
// WM_CONTROL they are the control's id and its notification code, for WM_COMMAND the command and
// its source, and for WM_MOUSEMOVE the id is x and the code is y.
struct Received {
  ULONG msg;
  USHORT id;
  USHORT code;
  USHORT source;
  bool visible;
};

// A window procedure is a plain function and can capture nothing, so it shares its findings with
// the tests through these globals. SetUp puts them back before each test.
std::vector<Received> received;
HWND hwndInner = NULLHANDLE;
int outerTicks = 0;
int outerPosts = 0;

QWidget* WidgetOf(HWND hwnd) {
  auto window = zyl::win::Find(hwnd);
  return window ? window->Widget() : nullptr;
}

// Records what reaches it and leaves everything to the default; "Set" (1) closes with 1.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Just these four kinds are kept, so that tests can compare the exact number of messages
  // whatever else the dialog receives.
  if (msg == WM_INITDLG || msg == WM_CONTROL || msg == WM_COMMAND || msg == WM_MOUSEMOVE) {
    QWidget* widget = WidgetOf(hwnd);
    received.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), SHORT1FROMMP(mp2),
                        widget != nullptr && widget->isVisible()});
  }
  // The command is already recorded when this closes the dialog. Other commands go on to the
  // default procedure; for DID_CANCEL that ends the dialog with FALSE, as the key cases expect.
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    WinDismissDlg(hwnd, DID_OK);
    return MRFROMLONG(0);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Counts its timer ticks and posted messages; the third tick closes the inner dialog.
MRESULT OuterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The count goes up for WM_TIMER alone, because && stops before it for other messages. Comparing
  // with == makes the third tick the one that dismisses; a later one would not do so again.
  if (msg == WM_TIMER && ++outerTicks == 3) WinDismissDlg(hwndInner, 3);
  if (msg == WM_USER) ++outerPosts;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Counts the dark pixels of a control as the screen shows it now, without painting anew.
int DarkPixelsOnScreen(HWND dialog, ULONG id) {
  QWidget* window = WidgetOf(dialog);
  QWidget* control = WidgetOf(WinWindowFromID(dialog, id));
  // The control's rectangle is taken relative to the dialog's widget, since the picture grabbed
  // below starts at that widget's corner.
  const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // qGray weighs the colours to a brightness from 0 to 255: black text gives 0 and counts, a
      // light grey background of 204 does not.
      if (qGray(shown.pixel(x, y)) < 100) ++dark;
    }
  }
  return dark;
}

// Both start at -1, a count that cannot occur, so the test fails if the procedure never gets as
// far as looking.
int darkBefore = -1;
int darkAfter = -1;

// Clears the status line inside one message and looks at the screen before returning.
MRESULT ClearingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WM_INITDLG comes before the dialog is shown, when the screen has nothing to count. The posted
  // message waits until the modal loop takes it.
  if (msg == WM_INITDLG) WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
  if (msg == WM_USER) {
    darkBefore = DarkPixelsOnScreen(hwnd, 7603);
    // Both counts are made within one message, so control does not go back to the modal loop
    // between them. What the second count sees has to come from setting the text itself.
    WinSetDlgItemText(hwnd, 7603, "");
    darkAfter = DarkPixelsOnScreen(hwnd, 7603);
    WinDismissDlg(hwnd, TRUE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    hab_ = WinInitialize(0);
    received.clear();
    hwndInner = NULLHANDLE;
    outerTicks = 0;
    outerPosts = 0;
  }
  void TearDown() override {
    // The hooks refer to local variables of the test body, which are gone by now.
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab_);
  }

  // The result is the value given to WinDismissDlg, or DID_ERROR when the dialog cannot be made.
  // The call blocks until then, so something in the hook or the procedure has to close the dialog.
  static ULONG Run(ULONG id, PFNWP proc = RecordingProc, HWND owner = HWND_DESKTOP) {
    return WinDlgBox(HWND_DESKTOP, owner, proc, NULLHANDLE, id, nullptr);
  }

  static std::vector<USHORT> Commands() {
    std::vector<USHORT> commands;
    for (const Received& r : received) {
      if (r.msg == WM_COMMAND) commands.push_back(r.id);
    }
    return commands;
  }

  HAB hab_ = NULLHANDLE;
};

// One key press and what must come of it: the command the procedure receives and the value
// WinDlgBox returns. These can differ, as cancel arrives as DID_CANCEL but closes with FALSE.
struct KeyCase {
  const char* name;
  ULONG focusOn;  // a control clicked first; 0 leaves the focus where the dialog put it
  int tabs;       // then this many presses of Tab
  int key;
  USHORT command;
  ULONG result;
};

// The third row traced: nothing is clicked, so the focus is on "Set"; one Tab takes it to the next
// push button, and Return then gives DID_CANCEL rather than the default DID_OK. In the second row
// the focus is on a radio button, so Return falls to the default.
constexpr KeyCase kKeyCases[] = {
    {"EnterWithFocusOnSetPressesIt", 0, 0, zyl::testing::kKeyReturn, DID_OK, DID_OK},
    {"EnterOnARadioButtonPressesTheDefault", 101, 0, zyl::testing::kKeyReturn, DID_OK, DID_OK},
    {"EnterOnAnotherPushButtonPressesThatOne", 0, 1, zyl::testing::kKeyReturn, DID_CANCEL, FALSE},
    {"EscapeIsCancelAndCancelCloses", 101, 0, zyl::testing::kKeyEscape, DID_CANCEL, FALSE},
};

// The fixture is a gtest Test already, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DialogKeyTest : public DialogManagerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, KeysBecomeCommands) {
  const KeyCase& c = GetParam();
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    if (c.focusOn != 0) zyl::testing::ClickControl(dialog, c.focusOn);
    for (int tab = 0; tab < c.tabs; ++tab) zyl::testing::TypeKey(dialog, zyl::testing::kKeyTab);
    // Drops what opening, clicking and tabbing have sent, so that the comparison sees the tested
    // key alone.
    received.clear();
    // The hook does not dismiss the dialog: the key itself has to close it.
    zyl::testing::TypeKey(dialog, c.key);
  });
  EXPECT_EQ(Run(kPage1), c.result);
  EXPECT_EQ(Commands(), std::vector<USHORT>{c.command});
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogManagerTest, ProcedureGetsInitFirstThenControlAndCommandMessages) {
  zyl::testing::SetDialogHook([](HWND dialog, ULONG) {
    zyl::testing::ClickControl(dialog, 130);
    // This click also ends the dialog, since RecordingProc dismisses on DID_OK.
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_EQ(Run(kPage1), DID_OK);
  // An ASSERT, because the lines below index the list. The click on the radio button gives one
  // WM_CONTROL and no command; the push button gives a command and no WM_CONTROL.
  ASSERT_EQ(received.size(), 3U);
  EXPECT_EQ(received[0].msg, WM_INITDLG);
  EXPECT_FALSE(received[0].visible) << "WM_INITDLG comes before the dialog is shown";
  EXPECT_EQ(received[1].msg, WM_CONTROL);
  EXPECT_EQ(received[1].id, 130);
  EXPECT_EQ(received[1].code, BN_CLICKED);
  EXPECT_EQ(received[2].msg, WM_COMMAND);
  EXPECT_EQ(received[2].id, DID_OK);
  EXPECT_EQ(received[2].source, CMDSRC_PUSHBUTTON);
}

TEST_F(DialogManagerTest, CloseAndUnknownTemplates) {
  zyl::testing::SetDialogHook([](HWND dialog, ULONG) { WinSendMsg(dialog, WM_CLOSE, 0, 0); });
  EXPECT_EQ(Run(kAlarm), FALSE);
  EXPECT_EQ(Commands(), std::vector<USHORT>{DID_CANCEL}) << "WM_CLOSE arrives as the cancel";
  EXPECT_EQ(Run(4242), DID_ERROR);
}

TEST_F(DialogManagerTest, ATextSetInsideAMessageIsOnTheScreenAtOnce) {
  Run(kStatus, ClearingProc);
  EXPECT_GT(darkBefore, 0) << "the starting text is shown";
  EXPECT_EQ(darkAfter, 0) << "the cleared line shows before the message returns";
}

TEST_F(DialogManagerTest, MouseMovementOverTheDialogReachesTheProcedure) {
  zyl::testing::SetDialogHook([](HWND dialog, ULONG) {
    QWidget* widget = WidgetOf(dialog);
    // Qt counts y down from the top, the message counts up from the bottom. In a dialog 200 high
    // this is row 192, and 200 - 1 - 192 = 7 is what the procedure must see.
    const QPointF at(5, widget->height() - 8);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the movement is recorded before the dialog is
    // dismissed, and the event may live on the stack.
    QCoreApplication::sendEvent(widget, &move);
    WinDismissDlg(dialog, TRUE);
  });
  Run(kSwap);
  ASSERT_EQ(received.size(), 2U);
  EXPECT_EQ(received[1].msg, WM_MOUSEMOVE);
  EXPECT_EQ(received[1].id, 5) << "x";
  EXPECT_EQ(received[1].code, 7) << "y counts up from the bottom";
}

TEST_F(DialogManagerTest, AutomaticRadioButtonsClearTheOthersOfTheirGroupOnly) {
  zyl::testing::SetDialogHook([](HWND dialog, ULONG) {
    auto check = [&](ULONG id, USHORT state) {
      return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(state), MPVOID));
    };
    auto checked = [&](ULONG id) {
      return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID));
    };
    // Buttons 15007 and 15008 form one group, 15003 and 15004 another. One button of each is
    // checked first, so that a check in the first group can be seen to clear its neighbour and
    // leave the other group as it was.
    check(15007, 1);
    check(15003, 1);
    EXPECT_EQ(check(15008, 1), 0) << "the previous state comes back";
    EXPECT_EQ(checked(15007), 0);
    EXPECT_EQ(checked(15003), 1) << "another group keeps its check";
    // Returns 1 because 15008 was checked until now. An exclusive group in Qt does not let its
    // checked button be unchecked, so this step needs handling beyond what Qt offers by itself.
    EXPECT_EQ(check(15008, 0), 1);
    EXPECT_EQ(checked(15008), 0) << "the program may clear the checked button";
    zyl::testing::ClickControl(dialog, 15004);
    EXPECT_EQ(checked(15003), 0) << "a click checks as the user expects";
    EXPECT_EQ(checked(15004), 1);
    WinDismissDlg(dialog, TRUE);
  });
  Run(kAlarm);
}

TEST_F(DialogManagerTest, EntryFieldsKeepTheirLimitAndTextsAreCutToTheBuffer) {
  zyl::testing::SetDialogHook([](HWND dialog, ULONG) {
    WinSendDlgItemMsg(dialog, 15014, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
    WinSetDlgItemText(dialog, 15014, "abcdefgh");
    char text[8];
    // The filler shows how far a query has written.
    std::memset(text, '#', sizeof(text));
    // The length 4 includes the closing zero: three characters and the zero fill bytes 0 to 3, and
    // the result counts the characters alone. Byte 4 must still hold the filler.
    EXPECT_EQ(WinQueryDlgItemText(dialog, 15014, 4, text), 3U);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text[4], '#') << "nothing written past the buffer";
    // With room to spare the whole field comes back, and it holds five of the eight characters:
    // the limit cut the text when it was set, not when it was read.
    WinQueryDlgItemText(dialog, 15014, sizeof(text), text);
    EXPECT_STREQ(text, "abcde");

    WinSendDlgItemMsg(dialog, 15005, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                      MPFROMP("07"));
    WinSendDlgItemMsg(dialog, 15005, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
    // The limit works for the drop-down list as well. The "12" left of this text is not an item of
    // the list, which holds just "07", so the entry is not bound to the items.
    WinSetDlgItemText(dialog, 15005, "123");
    WinQueryDlgItemText(dialog, 15005, sizeof(text), text);
    EXPECT_STREQ(text, "12");
    // The buffer still holds "12" from the query before, so an empty text afterwards means that
    // the call wrote the closing zero even though it found no item.
    EXPECT_EQ(WinQueryDlgItemText(dialog, 4242, sizeof(text), text), 0U);
    EXPECT_STREQ(text, "") << "an unknown item gives an empty text";
    WinDismissDlg(dialog, TRUE);
  });
  Run(kAlarm);
}

TEST_F(DialogManagerTest, ArrowKeysInADropDownListGoOnFromTheTextShownAndNotify) {
  std::string picked;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    for (const char* item : {"01", "02", "03"}) {
      WinSendDlgItemMsg(dialog, 15005, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                        MPFROMP(item));
    }
    // Sets the text and sends no message that selects an item. The step down must therefore find
    // "02" among the items by itself to arrive at "03".
    WinSetDlgItemText(dialog, 15005, "02");
    WidgetOf(WinWindowFromID(dialog, 15005))->setFocus();
    // Filling the list and moving the focus may send messages too; after this, one key has to give
    // exactly one.
    received.clear();
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyDown);
    char text[8];
    WinQueryDlgItemText(dialog, 15005, sizeof(text), text);
    picked = text;
    WinDismissDlg(dialog, TRUE);
  });
  Run(kAlarm);
  EXPECT_EQ(picked, "03");
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0].msg, WM_CONTROL);
  EXPECT_EQ(received[0].id, 15005);
  EXPECT_EQ(received[0].code, CBN_LBSELECT);
}

// Typed characters pick the first item that begins with them, as far as they match.
TEST_F(DialogManagerTest, TypingInADropDownListPicksTheItemThatBeginsWithIt) {
  struct Case {
    std::vector<const char*> typed;
    const char* picked;
  };
  // The items are "01" to "12" and the text starts at "03". "1" gives "10", the first item that
  // begins with it, and a "2" after it narrows that to "12". No item begins with "09x", so the "x"
  // changes nothing. No item begins with "3" either, and it must not stay in front of the "1":
  // "31" would match nothing, while "1" gives "10".
  const Case cases[] = {
      {{"0", "7"}, "07"},      {{"1"}, "10"},      {{"1", "2"}, "12"},
      {{"0", "9", "x"}, "09"}, {{"3", "1"}, "10"},
  };
  // Each case opens a dialog of its own, so neither the items nor the characters typed carry over
  // to the next.
  for (const Case& c : cases) {
    std::string picked;
    std::size_t notices = 0;
    zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
      for (int hour = 1; hour <= 12; ++hour) {
        char item[4];
        std::snprintf(item, sizeof(item), "%02d", hour);
        WinSendDlgItemMsg(dialog, 15005, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                          MPFROMP(item));
      }
      WinSetDlgItemText(dialog, 15005, "03");
      WidgetOf(WinWindowFromID(dialog, 15005))->setFocus();
      received.clear();
      // The first character serves as the key code, which for digits is the same number in Qt, and
      // the string as the text of the key press.
      for (const char* key : c.typed) zyl::testing::TypeKey(dialog, key[0], key);
      char text[8];
      WinQueryDlgItemText(dialog, 15005, sizeof(text), text);
      picked = text;
      notices = received.size();
      WinDismissDlg(dialog, TRUE);
    });
    Run(kAlarm);
    EXPECT_EQ(picked, c.picked) << "after typing " << c.typed.size() << " keys";
    // No exact number is asked for, since one case may pick more than once: "0" and then "7" can
    // go by way of "01" to "07".
    EXPECT_GT(notices, 0U) << "the procedure hears of the pick";
  }
}

TEST_F(DialogManagerTest, F1AsksForHelpOnTheFocusedControl) {
  std::vector<zyl::win::HelpRequest> requests;
  zyl::win::SetHelpRequestHandler(
      [&](const zyl::win::HelpRequest& request) { requests.push_back(request); });
  HWND shown = NULLHANDLE;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    shown = dialog;
    // The click moves the focus to this button, so that the request has to name it rather than the
    // control focused at the start.
    zyl::testing::ClickControl(dialog, 1233);
    received.clear();
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyF1);
    WinDismissDlg(dialog, TRUE);
  });
  Run(kPage1);
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].activeWindow, shown);
  // The request carries both ids: the window's is that of the dialog template, the item's that of
  // the focused control.
  EXPECT_EQ(requests[0].windowId, kPage1);
  EXPECT_EQ(requests[0].itemId, 1233);
  EXPECT_FALSE(requests[0].fromMenu);
  EXPECT_TRUE(Commands().empty()) << "F1 presses no button";
}

// Lower-left corner of a dialog's client area in desktop coordinates.
QPoint DesktopLowerLeft(HWND dialog) {
  QWidget* widget = WidgetOf(dialog);
  // Uses height() and not height() - 1, so the corner is the edge below the last row of pixels,
  // not the row itself.
  const QPoint lowerLeft = widget->mapToGlobal(QPoint(0, widget->height()));
  const QPoint origin = zyl::win::DesktopOrigin();
  // The second difference is turned round because y counts up here: with the desktop's corner at y
  // 1080 and the dialog's at 800, the dialog stands 280 above the bottom.
  return {lowerLeft.x() - origin.x(), origin.y() - lowerLeft.y()};
}

// The size of a dialog unit in pixels depends on the template's font, so it is worked out for each
// template. The template must exist, as the pointer is followed unchecked.
zyl::dlg::DialogUnits UnitsOfTemplate(ULONG id) {
  return zyl::dlg::UnitsOf(zyl::dlg::DialogFont(*zyl::res::FindDialog(id)));
}

TEST_F(DialogManagerTest, PagesCascadeFromTheirOwnerAndTheStatusDialogSitsOnTheScreen) {
  QPoint page1;
  QPoint page2;
  QPoint status;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    if (id == kPage1) {
      page1 = DesktopLowerLeft(dialog);
      // Opens the second page from inside the first page's hook. The hook is entered again for the
      // second page, stores its place and dismisses it; then this call returns and the first page
      // is dismissed in turn.
      WinDlgBox(HWND_DESKTOP, dialog, RecordingProc, NULLHANDLE, kPage2, nullptr);
    }
    if (id == kPage2) page2 = DesktopLowerLeft(dialog);
    if (id == kStatus) status = DesktopLowerLeft(dialog);
    WinDismissDlg(dialog, TRUE);
  });
  Run(kPage1);
  Run(kStatus);
  const zyl::dlg::DialogUnits page = UnitsOfTemplate(kPage2);
  // The offset is 30 units right and 45 up, in the second page's own units. At 1.5 by 2 pixels a
  // unit that would be 45 and 90 pixels.
  EXPECT_EQ(page2 - page1, QPoint(std::lround(30 * page.x), std::lround(45 * page.y)));
  const zyl::dlg::DialogUnits screen = UnitsOfTemplate(kStatus);
  // With the desktop as owner the 68 and 38 units count from the lower left corner of the screen.
  EXPECT_EQ(status, QPoint(std::lround(68 * screen.x), std::lround(38 * screen.y)));
}

// An owner of the test's own: a plain widget in the window table.
class OwnerWindow : public zyl::win::WindowObject {
 public:
  // The widget is a member, so it lives exactly as long as the window object and is not to be
  // deleted through this pointer.
  QWidget* Widget() override { return &widget; }
  QWidget widget;
};

TEST_F(DialogManagerTest, ADialogThatWouldLeaveTheScreenIsKeptOnIt) {
  auto owner = std::make_shared<OwnerWindow>();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  owner->widget.setGeometry(screen.right() - 20, screen.top() + 40, 10, 10);
  const HWND hwndOwner = zyl::win::Register(owner);
  QRect placed;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    // The frame geometry takes in the title bar and borders, which have to be on the screen as
    // well.
    placed = WidgetOf(dialog)->frameGeometry();
    WinDismissDlg(dialog, TRUE);
  });
  Run(kPage1, RecordingProc, hwndOwner);
  EXPECT_TRUE(screen.contains(placed)) << "placed at " << placed.x() << ", " << placed.y();
  zyl::win::DestroyTree(hwndOwner);
}

TEST_F(DialogManagerTest, ADialogWhoseOwnerIsNotShownYetIsCentredOnTheScreen) {
  auto owner = std::make_shared<OwnerWindow>();
  // The owner is put in the corner and never shown, so a dialog placed by it would be far from the
  // centre.
  owner->widget.setGeometry(0, 0, 10, 10);
  const HWND hwndOwner = zyl::win::Register(owner);
  QRect placed;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    placed = WidgetOf(dialog)->geometry();
    WinDismissDlg(dialog, TRUE);
  });
  Run(kPage1, RecordingProc, hwndOwner);
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // QRect's centre is rounded to a whole pixel, for example to 319 for columns 0 to 639. Each axis
  // may thus be off by one, which makes two in the sum.
  EXPECT_LE((placed.center() - centre).manhattanLength(), 2);
  // Closing the dialog does not end its owner, which the test registered itself and so removes
  // itself.
  zyl::win::DestroyTree(hwndOwner);
}

TEST_F(DialogManagerTest, TimersAndPostedMessagesReachWindowsBehindANestedDialog) {
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    // The hook runs for both pages. For the inner one it just keeps the handle and leaves the
    // dialog open: closing it is up to OuterProc, which is the procedure of the page behind.
    if (id != kPage1) {
      hwndInner = dialog;
      return;
    }
    // Both the timer and the posted message belong to the outer page, whose hook is still running.
    // They can arrive only if the inner dialog's modal loop serves other windows than its own.
    WinStartTimer(hab_, dialog, 1, 10);
    WinPostMsg(dialog, WM_USER, MPVOID, MPVOID);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, dialog, RecordingProc, NULLHANDLE, kPage2, nullptr), 3U)
        << "closed by the third tick of the page behind it";
    // Stopped before the outer page closes, so that no fourth tick upsets the count checked below.
    WinStopTimer(hab_, dialog, 1);
    WinDismissDlg(dialog, TRUE);
  });
  EXPECT_EQ(Run(kPage1, OuterProc), TRUE);
  EXPECT_EQ(outerTicks, 3);
  EXPECT_EQ(outerPosts, 1);
}

}  // namespace
