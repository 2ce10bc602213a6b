// The whole start-up, run and teardown on the real layer, in a temporary working directory;
// the About box at the first tick closes the program, as a user would.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "planets/status_dialog.h"
#include "platform/dlg.h"
#include "platform/prf.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "temp_dir.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr PCSZ kTimerFailureText =
    "I regretfully must notify you of the following:\nToo many clocks or timers!!!";

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    zyl::testing::ResetCurrentDirectories();
    StatusStepMinimumMs = 0;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
      boxes_.push_back(call);
      return MBID_OK;
    });
    zyl::testing::SetDialogHook([this](HWND dialog, ULONG id) {
      dialogs_.push_back(id);
      WinDismissDlg(dialog, DID_OK);
      if (id == IDD_ABOUT) {
        WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
      }
    });
  }

  void TearDown() override {
    zyl::testing::WaitForThreads();
    zyl::testing::Reset();
    std::filesystem::current_path(previous_);
  }

  long Run(std::vector<std::string> args = {}) {
    std::vector<std::string> words{"zyloran"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return ZyloranMain(static_cast<int>(words.size()), argv.data());
  }

  const zyl::testing::MessageBoxCall* BoxWithText(const std::string& text) const {
    const auto found = std::find_if(boxes_.begin(), boxes_.end(),
                                    [&text](const auto& box) { return box.text == text; });
    return found != boxes_.end() ? &*found : nullptr;
  }

  long CountOfBoxes(const std::string& text) const {
    return std::count_if(boxes_.begin(), boxes_.end(),
                         [&text](const auto& box) { return box.text == text; });
  }

  zyl::testing::TempDir dir_;
  std::filesystem::path previous_;
  std::vector<zyl::testing::MessageBoxCall> boxes_;
  std::vector<ULONG> dialogs_;
};

// ---- the failures of start-up and teardown

struct FailureCase {
  const char* name;
  const char* api;
  long rc;
  const char* message;  // nullptr: no message at all
  const char* caption;
};

constexpr FailureCase kFailureCases[] = {
    {"NoAnchorBlock", "WinInitialize", 1, nullptr, nullptr},
    {"NoMessageQueue", "WinCreateMsgQueue", 1, nullptr, nullptr},
    {"ClassNotRegistered", "WinRegisterClass", 1, "Window class could not be registered.", ""},
    {"ProfileDoesNotOpen", "PrfOpenProfile", 0, "Failed to open INI file", ""},
    {"WindowsNotCreated", "WinCreateStdWindow", 1, "The standard windows could not be created.",
     ""},
    {"FrameNotPlaced", "WinSetWindowPos", 0, "The standard windows could not be created.",
     "Zyloran v1.2"},
    {"ProfileDoesNotClose", "PrfCloseProfile", 0,
     "Failed to close INI file.  You may need to delete Zyloran.ini to save settings in the "
     "future.",
     "Zyloran v1.2"},
};

class StartupFailureTest : public StartupTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailureTest, ShowsItsMessageAndReturnsItsCode) {
  const FailureCase& row = GetParam();
  zyl::testing::FailNextCalls(row.api, 1);
  EXPECT_EQ(Run(), row.rc);
  if (row.message == nullptr) {
    EXPECT_TRUE(boxes_.empty());
    return;
  }
  const auto* box = BoxWithText(row.message);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title, row.caption);
  EXPECT_EQ(box->parent, HWND_DESKTOP);
  EXPECT_EQ(box->owner, HWND_DESKTOP);
  EXPECT_EQ(box->id, 256U);
  EXPECT_EQ(box->style, MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
}

INSTANTIATE_TEST_SUITE_P(Failures, StartupFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, EarlyStopBeforeTheWindowShowsNoStatusDialog) {
  zyl::testing::FailNextCalls("WinCreateStdWindow", 1);
  Run();
  EXPECT_TRUE(dialogs_.empty());
}

TEST_F(StartupTest, WithoutAProfileTheStartValuesStandAndNoCloseMessageComes) {
  zyl::testing::FailNextCalls("PrfOpenProfile", 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hini, NULLHANDLE);
  EXPECT_EQ(Alarm1.load().hours, 0);
  EXPECT_EQ(Alarm1Saved.hours, 0);
  EXPECT_STREQ(AlarmMessage.load().data(), "Your Alarm has gone off!!!");
  EXPECT_EQ(BoxWithText("Failed to close INI file.  You may need to delete Zyloran.ini to save "
                        "settings in the future."),
            nullptr);
}

// ---- the timers

TEST_F(StartupTest, TimerFailureBoxComesAgainUntilBothTimersRun) {
  zyl::testing::FailNextCalls("WinStartTimer", 3);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(CountOfBoxes(kTimerFailureText), 3);
  const auto* box = BoxWithText(kTimerFailureText);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title, "Zyloran v1.2");
  EXPECT_EQ(box->style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(box->parent, HWND_DESKTOP);
  EXPECT_NE(box->owner, HWND_DESKTOP);
}

struct PeriodCase {
  const char* name;
  const char* stored;  // data number "PlanetTimer"
  long timerBoxes;
};

// 65536 is cut to 0, which runs at the timer resolution; a negative period cannot run at all.
constexpr PeriodCase kPeriodCases[] = {
    {"ZeroRunsTheAnimation", "65536", 0},
    {"NegativeIsATimerFailure", "-250", 1},
};

class StartupPeriodTest : public StartupTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(StartupPeriodTest, AnimationPeriodFromTheProfile) {
  const HINI profile = PrfOpenProfile(NULLHANDLE, "ZYLORAN.INI");
  ASSERT_NE(profile, NULLHANDLE);
  PrfWriteProfileData(profile, "Zyloran", "PlanetTimer", GetParam().stored,
                      std::strlen(GetParam().stored) + 1);
  PrfCloseProfile(profile);
  zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
    boxes_.push_back(call);
    PlanetTimer = 250;  // as if the period were mended, so that the next attempt runs
    return MBID_OK;
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(CountOfBoxes(kTimerFailureText), GetParam().timerBoxes);
  EXPECT_EQ(std::count(dialogs_.begin(), dialogs_.end(), IDD_ABOUT), 1) << "no animation tick";
}

INSTANTIATE_TEST_SUITE_P(Periods, StartupPeriodTest, ::testing::ValuesIn(kPeriodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a normal run

TEST_F(StartupTest, NormalRunShowsTheFramedWindowAndEndsWithZero) {
  SWP placed{};
  char title[64] = {};
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    dialogs_.push_back(id);
    WinDismissDlg(dialog, DID_OK);
    if (id == IDD_ABOUT) {
      WinQueryWindowPos(hwndFrame.load(), &placed);
      WinQueryWindowText(hwndFrame.load(), sizeof title, title);
      WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
    }
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(placed.x, 5);
  EXPECT_EQ(placed.y, 5);
  EXPECT_EQ(placed.cx, 260);
  EXPECT_EQ(placed.cy, 111);
  EXPECT_STREQ(title, "Zyloran v1.2");
  EXPECT_STREQ(reinterpret_cast<const char*>(szAppName), "Zyloran v1.2");
  EXPECT_EQ(std::count(dialogs_.begin(), dialogs_.end(), IDD_STATUS), 1);
  EXPECT_EQ(std::count(dialogs_.begin(), dialogs_.end(), IDD_ABOUT), 1);
  EXPECT_EQ(hpsPlanet.load(), NULLHANDLE);
}

TEST_F(StartupTest, SwapDirectoryIsWrittenAtEveryStartAndSettingsOnlyBySaveNow) {
  ASSERT_EQ(Run(), 0);
  const HINI profile = PrfOpenProfile(NULLHANDLE, "ZYLORAN.INI");
  ASSERT_NE(profile, NULLHANDLE);
  char text[50] = {};
  PrfQueryProfileString(profile, "Zyloran", "Swapfile", "<missing>", text, sizeof text);
  EXPECT_STREQ(text, "C:\\os2\\system");
  PrfQueryProfileString(profile, "Zyloran", "CurPlanet", "<missing>", text, sizeof text);
  EXPECT_STREQ(text, "<missing>");
  PrfCloseProfile(profile);
}

struct SizeCase {
  const char* name;
  const char* stored;  // data number "StatsBoth"
  LONG width;
};

constexpr SizeCase kSizeCases[] = {
    {"BothSavedStartsWide", "1", 309},
    {"NumericalSavedStartsNarrow", "0", 260},
};

class StartupSizeTest : public StartupTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StartupSizeTest, FrameWidthFollowsTheSavedMode) {
  const HINI profile = PrfOpenProfile(NULLHANDLE, "ZYLORAN.INI");
  ASSERT_NE(profile, NULLHANDLE);
  char block[100] = {};
  std::snprintf(block, sizeof block, "%s", GetParam().stored);
  PrfWriteProfileData(profile, "Zyloran", "StatsBoth", block, sizeof block);
  PrfWriteProfileString(profile, "Zyloran", "TitleBarHidden", "1");
  PrfWriteProfileData(profile, "Zyloran", "UnHideOnExit", "0", 2);
  PrfCloseProfile(profile);
  SWP placed{};
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    WinDismissDlg(dialog, DID_OK);
    if (id == IDD_ABOUT) {
      WinQueryWindowPos(hwndFrame.load(), &placed);
      WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
    }
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(placed.cx, GetParam().width);
  EXPECT_EQ(placed.cy, 66) << "the saved hidden controls are hidden again";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartupSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
