// The start-up status dialog: its 26 steps, their stage texts and its single run.
#include "planets/status_dialog.h"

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

constexpr ULONG kBar = 7604;
constexpr ULONG kStatusLine = 7603;

// The status line as each step shows it, steps 0 to 25.
const char* const kStageOfStep[26] = {
    "Opening INI...",
    "Opening INI...",
    "Initializing Options...",
    "Initializing Options...",
    "Initializing Fonts...",
    "Initializing Fonts...",
    "Initializing Colors...",
    "Initializing Colors...",
    "Initializing Statistics...",
    "Initializing Alarms...",
    "Initializing Speed...",
    "Initializing Speed...",
    "Initializing Rotation...",
    "Initializing Rotation...",
    "Forming Blank Planets...",
    "Forming Blank Planets...",
    "Terraforming Surfaces...",
    "Terraforming Surfaces...",
    "Molding Topologies...",
    "Molding Topologies...",
    "Calculating Seismicity...",
    "Calculating Seismicity...",
    "Forming Cloud Cover...",
    "Forming Cloud Cover...",
    "Building Populations...",
    "Building Populations...",
};

// What one step showed; statusLine holds the last text set during the step, or the one carried
// over.
struct StepSeen {
  std::string bar;
  std::string statusLine;
};

class StatusDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    hab.store(WinInitialize(0));
    // No minimum time for a step, so the 26 steps do not slow the test.
    StatusStepMinimumMs = 0;
    zyl::testing::SetControlTextObserver(
        [this](HWND dialog, ULONG id, const std::string& text) { Note(dialog, id, text); });
  }
  void TearDown() override {
    // The observer holds a pointer to this fixture, so it goes before the fixture does.
    zyl::testing::SetControlTextObserver(nullptr);
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab.load());
  }

  // Each bar update starts a step, which shows the status line left in place unless it sets one.
  void Note(HWND dialog, ULONG id, const std::string& text) {
    if (id == kBar) {
      char line[64];
      // At this moment the line still shows the previous step's text, which a step that sets none
      // keeps: step 1 can show "Opening INI..." from step 0 without setting it again.
      WinQueryDlgItemText(dialog, kStatusLine, sizeof(line), line);
      steps.push_back({text, line});
    }
    // A text set before the first bar update has no step to go to; the read above picks it up when
    // step 0 starts.
    if (id == kStatusLine && !steps.empty()) steps.back().statusLine = text;
  }

  ULONG RunDialog() {
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, StatusDlgProc, NULLHANDLE, IDD_STATUS, nullptr);
  }

  std::vector<StepSeen> steps;
};

TEST_F(StatusDialogTest, RunsItsStepsByItselfAndNamesEachStage) {
  EXPECT_EQ(RunDialog(), TRUE);

  // Stops here on a wrong count, since the loop indexes the 26 stage texts by step.
  ASSERT_EQ(steps.size(), 26U);
  for (std::size_t step = 0; step < steps.size(); ++step) {
    // The bar grows by one character a step, from 1 at step 0 to 26 at step 25.
    EXPECT_EQ(steps[step].bar, std::string(step + 1, '\xDB')) << "step " << step;
    EXPECT_EQ(steps[step].statusLine, kStageOfStep[step]) << "step " << step;
  }
}

TEST_F(StatusDialogTest, AKeyPressedFirstStartsTheOneRun) {
  zyl::testing::SetDialogHook(
      [](HWND dialog, ULONG) { zyl::testing::TypeKey(dialog, zyl::testing::kKeyA, "a"); });
  EXPECT_EQ(RunDialog(), TRUE);
  // Both runs would add to the same list, so a second one would bring the count above 26.
  EXPECT_EQ(steps.size(), 26U) << "the posted mouse movements after the key run nothing more";
}

}  // namespace
