// The Tab key in each dialog of the program, pressed as a user would: the focus goes round the
// controls in the order a person reads them, and a group of radio buttons takes it at its
// checked button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>
#include <vector>

#include "platform/dlg.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

MRESULT PlainDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The id of the control that has the focus in the dialog (0 for none).
ULONG FocusedId(HWND dialog) {
  QWidget* focus = zyl::win::Find(dialog)->Widget()->focusWidget();
  auto control = zyl::win::Find(zyl::win::WindowOfWidget(focus));
  return control && control->hwnd != dialog ? control->id : 0;
}

void PressTab(HWND dialog, bool backwards) {
  QWidget* focus = zyl::win::Find(dialog)->Widget()->focusWidget();
  ASSERT_NE(focus, nullptr);
  const int key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
  const Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(focus, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(focus, &release);
}

struct TabCase {
  const char* name;
  ULONG dialog;
  std::vector<ULONG> checked;  // radio buttons checked before the first Tab
  bool backwards;
  std::vector<ULONG> order;  // the focus at opening, then after each Tab, back to the start
};

class TabOrderTest : public ::testing::TestWithParam<TabCase> {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    hab_ = WinInitialize(0);
  }
  void TearDown() override {
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab_);
  }
  HAB hab_ = NULLHANDLE;
};

TEST_P(TabOrderTest, FollowsTheReadingOrder) {
  const TabCase& c = GetParam();
  std::vector<ULONG> visited;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    for (ULONG id : c.checked) WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    visited.push_back(FocusedId(dialog));
    for (std::size_t i = 1; i < c.order.size(); ++i) {
      PressTab(dialog, c.backwards);
      visited.push_back(FocusedId(dialog));
    }
    WinDismissDlg(dialog, DID_OK);
  });
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, NULLHANDLE, c.dialog, nullptr);
  EXPECT_EQ(visited, c.order);
}

const TabCase kTabCases[] = {
    {"AlarmDialog",
     15002,
     {15007, 15003, 15011},
     false,
     {298, 15005, 15006, 15007, 15013, 15003, 15011, 15014, 1, 2, 298}},
    {"AlarmDialogLandsOnTheCheckedButtons",
     15002,
     {15008, 15004, 15012},
     false,
     {298, 15005, 15006, 15008, 15013, 15004, 15012, 15014, 1, 2, 298}},
    {"AlarmDialogBackwards",
     15002,
     {15008, 15004, 15012},
     true,
     {298, 2, 1, 15014, 15012, 15004, 15013, 15008, 15006, 15005, 298}},
    {"PlanetPageReachesItsPlanets", 15001, {107}, false, {1, 2, 1233, 107, 1}},
    {"PlanetPageWithNoneChecked", 15023, {}, false, {1, 2, 173, 1}},
    {"AboutBox", 15017, {}, false, {1, 1235, 1}},
    {"SwapFileDialog", 15018, {}, false, {7605, 1, 7605}},
    {"DriveDialog", 15019, {}, false, {7606, 1, 7606}},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, TabOrderTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
