// The planet pages as real dialogs, driven by clicks and keys from inside their modal loops.
#include "planets/planet_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace {

enum class Act { Click, Key, ExpectChecked, ExpectNoneChecked, ExpectCurrent };

// One step of a run: on dialog `page`, do `act` with `arg` (a control id, a Qt key or a planet).
struct Step {
  ULONG page;
  Act act;
  int arg;
};

constexpr ULONG P1 = IDD_PLANETS1;
constexpr ULONG P2 = IDD_PLANETS2;
constexpr ULONG P3 = IDD_PLANETS3;
// Unused entries of a script are zero, and no page has the id 0, so they end it. The loops also
// test this bound, so a script may fill all twelve.
constexpr int kMaxSteps = 12;

struct ChainRun {
  const char* name;
  LONG startPlanet;
  Step steps[kMaxSteps];
  ULONG expectedResult;
  LONG expectedPlanet;
};

// A planet's number is also the id of its radio button. Button 1 sets, 2 cancels, 1233 opens page
// two and 1234 page three. Cancel on page two or three restores the planet that page opened with:
// in CancelOnPageTwoPutsPainBack 107 becomes 108, page two makes it 151, and its cancel returns to
// 108, not 107. Cancel on page one restores nothing and gives FALSE, so
// PainThenCancelLeavesRestoreToCaller ends at 108. Set on a later page closes the whole chain with
// TRUE.
constexpr ChainRun kRuns[] = {
    {"DogBoyCheckedOnOpen", 107, {{P1, Act::ExpectChecked, 107}, {P1, Act::Click, 1}}, TRUE, 107},
    {"SixsoOnlyOnPageTwo",
     150,
     {{P1, Act::ExpectNoneChecked, 0},
      {P1, Act::Click, 1233},
      {P2, Act::ExpectChecked, 150},
      {P2, Act::Click, 1}},
     TRUE,
     150},
    {"PainThenCancelLeavesRestoreToCaller",
     107,
     {{P1, Act::Click, 108}, {P1, Act::ExpectCurrent, 108}, {P1, Act::Click, 2}},
     FALSE,
     108},
    {"CancelOnPageTwoPutsPainBack",
     107,
     {{P1, Act::Click, 108},
      {P1, Act::Click, 1233},
      {P2, Act::Click, 151},
      {P2, Act::ExpectCurrent, 151},
      {P2, Act::Click, 2},
      {P1, Act::ExpectCurrent, 108},
      {P1, Act::ExpectChecked, 108},
      {P1, Act::Click, 1}},
     TRUE,
     108},
    {"SetOnPageThreeClosesAllPages",
     107,
     {{P1, Act::Click, 1233},
      {P2, Act::Click, 1234},
      {P3, Act::ExpectNoneChecked, 0},
      {P3, Act::Click, 174},
      {P3, Act::Click, 1}},
     TRUE,
     174},
    {"CancelOnPageThreeGoesBackToPageTwo",
     107,
     {{P1, Act::Click, 1233},
      {P2, Act::Click, 160},
      {P2, Act::Click, 1234},
      {P3, Act::Click, 173},
      {P3, Act::Click, 2},
      {P2, Act::ExpectCurrent, 160},
      {P2, Act::ExpectChecked, 160},
      {P2, Act::Click, 1}},
     TRUE,
     160},
    {"EscapeOnPageTwoIsItsCancel",
     107,
     {{P1, Act::Click, 108},
      {P1, Act::Click, 1233},
      {P2, Act::Click, 151},
      {P2, Act::Key, zyl::testing::kKeyEscape},
      {P1, Act::ExpectCurrent, 108},
      {P1, Act::Click, 2}},
     FALSE,
     108},
    {"EnterOnRadioButtonIsSet",
     107,
     {{P1, Act::Click, 120}, {P1, Act::Key, zyl::testing::kKeyReturn}},
     TRUE,
     120},
    {"ArrowKeySelectsTheNextPlanet",
     107,
     {{P1, Act::Click, 108},
      {P1, Act::Key, zyl::testing::kKeyDown},
      {P1, Act::ExpectCurrent, 109},
      {P1, Act::ExpectChecked, 109},
      {P1, Act::Click, 1}},
     TRUE,
     109},
    {"EnterOnSetIsSet", 107, {{P1, Act::Key, zyl::testing::kKeyReturn}}, TRUE, 107},
    {"EscapeOnPageOneCancelsTheChain",
     107,
     {{P1, Act::Click, 130}, {P1, Act::Key, zyl::testing::kKeyEscape}},
     FALSE,
     130},
};

bool IsChecked(HWND page, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(page, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

// Asks for all catalogue numbers, not just those with a button on this page, so an id without a
// button must read as unchecked for the comparisons to hold.
std::vector<ULONG> CheckedPlanets(HWND page) {
  std::vector<ULONG> checked;
  for (ULONG id = MinPlanetNum; id <= MaxPlanetNum; ++id) {
    if (IsChecked(page, id)) checked.push_back(id);
  }
  return checked;
}

class PlanetChainTest : public ::testing::TestWithParam<ChainRun> {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    hab.store(WinInitialize(0));
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it is taken out before the fixture goes.
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab.load());
  }

  // The script runs on: each page's hook takes the steps meant for it, and a step that opens or
  // closes a page hands the rest to that page.
  void RunStepsOf(HWND page, ULONG pageId) {
    const ChainRun& run = GetParam();
    while (next_ < kMaxSteps && run.steps[next_].page == pageId) {
      // The step is copied and next_ moves on before the act, because a click can open a page
      // whose hook takes the following steps before this call returns. With next_ still on the
      // click, the new page would find a step for another page and do nothing.
      const Step step = run.steps[next_++];
      trace_.push_back(pageId);
      switch (step.act) {
        case Act::Click:
          zyl::testing::ClickControl(page, static_cast<ULONG>(step.arg));
          break;
        case Act::Key:
          zyl::testing::TypeKey(page, step.arg);
          break;
        case Act::ExpectChecked:
          // The whole list is compared, so a second checked button fails too. next_ has already
          // moved on, so the message counts steps from 1.
          EXPECT_EQ(CheckedPlanets(page), std::vector<ULONG>{static_cast<ULONG>(step.arg)})
              << "step " << next_;
          break;
        case Act::ExpectNoneChecked:
          EXPECT_TRUE(CheckedPlanets(page).empty()) << "step " << next_;
          break;
        case Act::ExpectCurrent:
          EXPECT_EQ(CurPlanet.load(), step.arg) << "step " << next_;
          break;
      }
    }
  }

  int next_ = 0;
  std::vector<ULONG> trace_;
};

TEST_P(PlanetChainTest, RunsThroughThePagesAsTheUserDoes) {
  const ChainRun& run = GetParam();
  CurPlanet.store(run.startPlanet);
  // Set before the dialog is created, since WinDlgBox returns only once the page is dismissed.
  zyl::testing::SetDialogHook([this](HWND page, ULONG id) { RunStepsOf(page, id); });

  const ULONG result =
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SettingsDlgProc, NULLHANDLE, IDD_PLANETS1, nullptr);

  // Counts the scripted steps up to the first zero entry, 2 for DogBoyCheckedOnOpen. A smaller
  // next_ means that the chain closed early or that the script waited for a page that did not
  // come.
  int steps = 0;
  while (steps < kMaxSteps && run.steps[steps].page != 0) ++steps;
  EXPECT_EQ(next_, steps) << "every step ran, none after the chain closed";
  EXPECT_EQ(result, run.expectedResult);
  EXPECT_EQ(CurPlanet.load(), run.expectedPlanet);
}

INSTANTIATE_TEST_SUITE_P(Runs, PlanetChainTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens page one without a script; each test's hook does its work and dismisses the page itself.
class PlanetPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    hab.store(WinInitialize(0));
  }
  void TearDown() override {
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab.load());
  }
};

TEST_F(PlanetPageTest, RadioButtonsCarryTheNamesInCodePage437) {
  std::string alpha;
  std::string lastOnPage;
  zyl::testing::SetDialogHook([&](HWND page, ULONG) {
    char text[32];
    WinQueryDlgItemText(page, 131, sizeof(text), text);
    alpha = text;
    WinQueryDlgItemText(page, 136, sizeof(text), text);
    lastOnPage = text;
    // Ends the modal loop so that WinDlgBox returns; the texts, captured by reference, are
    // compared after that.
    WinDismissDlg(page, FALSE);
  });
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SettingsDlgProc, NULLHANDLE, IDD_PLANETS1, nullptr);
  EXPECT_EQ(alpha, "Color Shift \xE0");
  EXPECT_EQ(lastOnPage, "Sea of Death");
}

// The first dismissal decides the result: a command that closed the page would show here.
TEST_F(PlanetPageTest, OtherCommandsLeaveThePageOpen) {
  zyl::testing::SetDialogHook([&](HWND page, ULONG) {
    // Sent rather than posted, so the procedure has handled 1235 before the next line dismisses
    // the page. The result 7 is neither TRUE nor FALSE, which tells that dismissal from the page's
    // own.
    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(1235), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    WinDismissDlg(page, 7);
  });
  EXPECT_EQ(
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, SettingsDlgProc, NULLHANDLE, IDD_PLANETS1, nullptr),
      7U);
}

}  // namespace
