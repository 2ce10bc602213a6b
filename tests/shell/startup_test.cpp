// The whole start-up, run and teardown on the real layer, in a temporary working directory;
// the About box at the first tick closes the program, as a user would.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
// GoogleTest finds this through the namespace of the row type, so it has to stand beside the row
// structs. The constraint leaves types without a name member to the library's own printer.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr PCSZ kTimerFailureText =
    "I regretfully must notify you of the following:\nToo many clocks or timers!!!";

// Run returns only after the program's message loop ends, and here the dialog hook ends it. A test
// that sets its own dialog hook therefore takes over the dismissal and the WM_CLOSE, and also the
// recording in dialogs_ if it counts dialogs.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program keeps its state in globals, which outlive a test in the same process, so a run
    // must begin from reset values.
    ResetApplicationState();
    zyl::testing::Reset();
    zyl::testing::ResetCurrentDirectories();
    StatusStepMinimumMs = 0;
    // Kept before the change, so that TearDown can leave the temporary directory before dir_ is
    // destroyed. The profile is opened by a bare file name, so the working directory decides which
    // ZYLORAN.INI a run sees.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
      boxes_.push_back(call);
      return MBID_OK;
    });
    zyl::testing::SetDialogHook([this](HWND dialog, ULONG id) {
      dialogs_.push_back(id);
      // The dialog is dismissed from its own hook, so the run does not wait for a person to press
      // a button.
      WinDismissDlg(dialog, DID_OK);
      if (id == IDD_ABOUT) {
        // Posted rather than sent: the close waits in the queue until the hook has returned,
        // instead of tearing the windows down while the dialog is still being handled.
        WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
      }
    });
  }

  void TearDown() override {
    // Threads must have ended before the layer is reset and the directory changes, or one of them
    // could run on into the next test's state.
    zyl::testing::WaitForThreads();
    zyl::testing::Reset();
    std::filesystem::current_path(previous_);
  }

  // Calls the program's entry point with argv built like a real one. With no arguments argc is 1
  // and argv holds "zyloran" and a null pointer. The pointers lead into the strings of words, so
  // words must not change once argv is filled.
  long Run(std::vector<std::string> args = {}) {
    std::vector<std::string> words{"zyloran"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    // The closing null pointer is not counted in argc, which comes from words and not from argv.
    argv.push_back(nullptr);
    return ZyloranMain(static_cast<int>(words.size()), argv.data());
  }

  // Gives the first box whose whole text matches, or nullptr. The pointer leads into boxes_ and is
  // invalid after the next box is recorded, so ask for it after Run has returned.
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
  // Boxes in the order they came. GoogleTest makes a new fixture object for each test, so the list
  // starts empty without being cleared.
  std::vector<zyl::testing::MessageBoxCall> boxes_;
  std::vector<ULONG> dialogs_;
};

// ---- the failures of start-up and teardown

struct FailureCase {
  const char* name;
  // The name of the layer call that is made to fail, as FailNextCalls takes it.
  const char* api;
  // What ZyloranMain returns. A 0 does not mean that no message came: a profile that does not
  // open, for example, shows its box and the run still ends with 0.
  long rc;
  const char* message;  // nullptr: no message at all
  // Read only when message is set, which is why the rows without a message can leave it null.
  const char* caption;
};

// The caption tells how far start-up had come: the rows up to WindowsNotCreated expect an empty
// one, the rows from FrameNotPlaced on expect the program's title.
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
  // Just the first call fails; later calls of the same name go through, so a run that survives the
  // failure can go on to its normal end.
  zyl::testing::FailNextCalls(row.api, 1);
  EXPECT_EQ(Run(), row.rc);
  // These rows allow no box of any kind, not merely the absence of a certain text, and there is
  // nothing further to compare.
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

// The row's name becomes part of the test's name, so it must be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Failures, StartupFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, EarlyStopBeforeTheWindowShowsNoStatusDialog) {
  zyl::testing::FailNextCalls("WinCreateStdWindow", 1);
  Run();
  // An empty list rules out the About box as well as the status dialog.
  EXPECT_TRUE(dialogs_.empty());
}

TEST_F(StartupTest, WithoutAProfileTheStartValuesStandAndNoCloseMessageComes) {
  zyl::testing::FailNextCalls("PrfOpenProfile", 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hini, NULLHANDLE);
  EXPECT_EQ(Alarm1.load().hours, 0);
  EXPECT_EQ(Alarm1Saved.hours, 0);
  // This is the value the variable has before any profile is read. A profile that opens but has no
  // "AlarmMessage" gives "Alarm is ringing!" instead, so the two texts tell a skipped load from a
  // load with defaults.
  EXPECT_STREQ(AlarmMessage.load().data(), "Your Alarm has gone off!!!");
  EXPECT_EQ(BoxWithText("Failed to close INI file.  You may need to delete Zyloran.ini to save "
                        "settings in the future."),
            nullptr);
}

// ---- the timers

TEST_F(StartupTest, TimerFailureBoxComesAgainUntilBothTimersRun) {
  // Three failed calls are to give three boxes, so an attempt has to stop at its first failed
  // call. If it asked for both timers regardless, the failures would fall as two and one and give
  // two boxes.
  zyl::testing::FailNextCalls("WinStartTimer", 3);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(CountOfBoxes(kTimerFailureText), 3);
  const auto* box = BoxWithText(kTimerFailureText);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title, "Zyloran v1.2");
  EXPECT_EQ(box->style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(box->parent, HWND_DESKTOP);
  // By now the program has a window to own the box, unlike the start-up failures above, whose
  // owner is the desktop.
  EXPECT_NE(box->owner, HWND_DESKTOP);
}

struct PeriodCase {
  const char* name;
  // Stored as text, so the rows can hold values that do not fit the variable the program reads
  // them into.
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
  // The profile is made with the layer's own calls in the temporary directory, and closed again
  // before Run opens it.
  const HINI profile = PrfOpenProfile(NULLHANDLE, "ZYLORAN.INI");
  ASSERT_NE(profile, NULLHANDLE);
  // The length includes the terminating zero: "-250" is written as 5 bytes.
  PrfWriteProfileData(profile, "Zyloran", "PlanetTimer", GetParam().stored,
                      std::strlen(GetParam().stored) + 1);
  PrfCloseProfile(profile);
  // Replaces the fixture's handler, so it has to record the boxes itself. In the negative row the
  // first attempt fails, this handler sets 250 while the box is up, and the second attempt
  // succeeds: one box. Without the change the same failure would return without end. In the zero
  // row no timer box comes and the period stays as loaded.
  zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
    boxes_.push_back(call);
    PlanetTimer = 250;  // as if the period were mended, so that the next attempt runs
    return MBID_OK;
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(CountOfBoxes(kTimerFailureText), GetParam().timerBoxes);
  // The About box comes at the first tick, so exactly one of them shows that the animation timer
  // really ran with this period.
  EXPECT_EQ(std::count(dialogs_.begin(), dialogs_.end(), IDD_ABOUT), 1) << "no animation tick";
}

INSTANTIATE_TEST_SUITE_P(Periods, StartupPeriodTest, ::testing::ValuesIn(kPeriodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a normal run

TEST_F(StartupTest, NormalRunShowsTheFramedWindowAndEndsWithZero) {
  SWP placed{};
  char title[64] = {};
  // Position and title are read while the About box is up, because the frame no longer exists once
  // Run has returned.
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
  // Teardown must leave no handle behind in the global; a stale one would look valid to later
  // code.
  EXPECT_EQ(hpsPlanet.load(), NULLHANDLE);
}

TEST_F(StartupTest, SwapDirectoryIsWrittenAtEveryStartAndSettingsOnlyBySaveNow) {
  // This run closes without a "Save Now", so whatever the profile holds afterwards was written by
  // start-up or exit alone.
  ASSERT_EQ(Run(), 0);
  const HINI profile = PrfOpenProfile(NULLHANDLE, "ZYLORAN.INI");
  ASSERT_NE(profile, NULLHANDLE);
  char text[50] = {};
  // The default "<missing>" cannot be mistaken for a stored value, so an absent key differs from
  // an empty one.
  PrfQueryProfileString(profile, "Zyloran", "Swapfile", "<missing>", text, sizeof text);
  EXPECT_STREQ(text, "C:\\os2\\system");
  PrfQueryProfileString(profile, "Zyloran", "CurPlanet", "<missing>", text, sizeof text);
  EXPECT_STREQ(text, "<missing>");
  PrfCloseProfile(profile);
}

struct SizeCase {
  const char* name;
  const char* stored;  // data number "StatsBoth"
  // The expected frame width: 309 leaves room for the graph beside the figures, 260 is the width
  // of a normal run.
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
  // Zeroed and written at its full 100 bytes, so the digit is followed by 99 zero bytes. The other
  // data numbers in these tests are stored with just their terminating zero.
  char block[100] = {};
  std::snprintf(block, sizeof block, "%s", GetParam().stored);
  PrfWriteProfileData(profile, "Zyloran", "StatsBoth", block, sizeof block);
  PrfWriteProfileString(profile, "Zyloran", "TitleBarHidden", "1");
  // Two bytes: the digit and its terminating zero.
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
  // With the controls shown, the normal run expects a height of 111.
  EXPECT_EQ(placed.cy, 66) << "the saved hidden controls are hidden again";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartupSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the profile as a person left it

constexpr const char* kSaveFailedText = "The settings could not be saved.";

// Reads in binary mode, so line ends arrive as they are stored. A file that cannot be opened gives
// an empty string. Do not call it on a named pipe: opening one for reading waits for a writer.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the function returns.
  std::ofstream(path, std::ios::binary) << text;
}

// Whether the pieces stand in the text in this order.
bool HoldsInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    from = text.find(piece, from);
    if (from == std::string::npos) return false;
    // The search goes on behind the piece just found, so pieces may not overlap and two equal
    // pieces need two places in the text. Other lines may stand between them.
    from += piece.size();
  }
  return true;
}

// A profile of about 1 MB: the program's keys, then many lines of the user's own.
std::string OneMegabyteProfile() {
  std::string text = "[Zyloran]\nCurPlanet=129\n";
  // Each line is 51 bytes long, because the numbers from 100000 to 119999 all have six digits;
  // 20,000 of them make 1,020,000 bytes. The first and last numbers serve as marks at both ends.
  for (int i = 0; i < 20000; ++i) {
    text += "; a line of the user's own, number " + std::to_string(100000 + i) + " ........\n";
  }
  return text + "[Other]\nLast=1\n";
}

struct HandEditedProfile {
  const char* name;
  std::string text;
  LONG planet;                       // "CurPlanet" as loaded
  const char* message;               // "AlarmMessage" as loaded, code page 437; nullptr: default
  // Keys of the program are left out here, because a save may rewrite them: "CurPlanet = 124"
  // comes back as "CurPlanet=124".
  std::vector<std::string> kept;     // lines the program does not own, in their order
  std::vector<std::string> written;  // lines in the program's form after "Save Now"
};

const HandEditedProfile kHandEditedProfiles[] = {
    {"ByteOrderMark",
     "\xEF\xBB\xBF[Zyloran]\nCurPlanet=120\n",
     120,
     nullptr,
     {"\xEF\xBB\xBF[Zyloran]\n"},
     {"CurPlanet=120\n"}},
    {"WindowsLineEnds",
     "[Zyloran]\r\n; mine\r\nCurPlanet=121\r\n",
     121,
     nullptr,
     {"[Zyloran]\r\n", "; mine\r\n"},
     {"CurPlanet=121\r\n", "# PlanetTimer: data, 100 bytes\r\nPlanetTimer=500\r\n"}},
    {"CommentsOfBothKinds",
     "# top\n\n[Zyloran]\n; inside\nCurPlanet=122\n\n# end\n",
     122,
     nullptr,
     {"# top\n\n[Zyloran]\n; inside\n", "\n# end\n"},
     {"CurPlanet=122\n"}},
    {"HeaderWithAComment",
     "[Zyloran]  ; my settings\nCurPlanet=123\n",
     123,
     nullptr,
     {"[Zyloran]  ; my settings\n"},
     {"CurPlanet=123\n"}},
    {"BlanksAroundEquals",
     "[Zyloran]\nCurPlanet = 124\nXPosition = 100\n",
     124,
     nullptr,
     {"[Zyloran]\n"},
     {"CurPlanet=124\n"}},
    {"UnknownKeysAndApplications",
     "[Zyloran]\nCurPlanet=125\nMyNote = hi\n[Other]\nKey=1\n",
     125,
     nullptr,
     {"MyNote = hi\n", "[Other]\nKey=1\n"},
     {"CurPlanet=125\n"}},
    {"Utf8Text",
     "[Zyloran]\nCurPlanet=126\nAlarmMessage=Grüße\n",
     126,
     "Gr\x81\xE1"
     "e",
     {"[Zyloran]\n"},
     {"AlarmMessage=Grüße\n"}},
    {"CodePageText",
     "[Zyloran]\nCurPlanet=126\nAlarmMessage=Gr\x81\xE1"
     "e\n",
     126,
     "Gr\x81\xE1"
     "e",
     {"[Zyloran]\n"},
     {"AlarmMessage=Grüße\n"}},
    {"WindowsPaths",
     "[Zyloran]\nCurPlanet=127\nSwapfile=C:\\OS2\\SYSTEM\nHelp=C:\\xBase\\\n",
     127,
     nullptr,
     {"Help=C:\\xBase\\\n"},
     {"Swapfile=C:\\OS2\\SYSTEM\n"}},
    {"TruncatedLines",
     "[Zyloran]\nCurPlanet=128\n[Broken\nPlanetTim",
     128,
     nullptr,
     {"[Broken\nPlanetTim"},
     {"CurPlanet=128\n"}},
    {"OneMegabyte",
     OneMegabyteProfile(),
     129,
     nullptr,
     {"number 100000 ", "number 119999 ", "[Other]\nLast=1\n"},
     {"CurPlanet=129\n"}},
};

class HandEditedProfileTest : public StartupTest,
                              public ::testing::WithParamInterface<HandEditedProfile> {};

TEST_P(HandEditedProfileTest, LoadsAsMeantAndKeepsEveryOtherLineThroughStartAndSave) {
  const HandEditedProfile& row = GetParam();
  WriteWholeFile("ZYLORAN.INI", row.text);
  std::string afterStart;
  LONG planet = 0;
  std::string message;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    WinDismissDlg(dialog, DID_OK);
    if (id == IDD_ABOUT) {
      // Read here, the file shows what start-up alone has done to it, before the save below is
      // handled.
      afterStart = ReadWholeFile("ZYLORAN.INI");
      planet = CurPlanet.load();
      message = AlarmMessage.load().data();
      // Posted ahead of WM_CLOSE to the same window, so the save is handled first and the close
      // finds it done.
      WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_SAVE_NOW),
                 MPFROM2SHORT(CMDSRC_MENU, FALSE));
      WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
    }
  });

  ASSERT_EQ(Run(), 0);

  EXPECT_EQ(planet, row.planet);
  EXPECT_EQ(message, row.message != nullptr ? row.message : "Alarm is ringing!");
  const std::string saved = ReadWholeFile("ZYLORAN.INI");
  // The user's lines are checked twice, since start-up already writes the swap directory and could
  // damage them before any save.
  EXPECT_TRUE(HoldsInOrder(afterStart, row.kept)) << "after start-up:\n" << afterStart;
  EXPECT_TRUE(HoldsInOrder(saved, row.kept)) << "after Save Now:\n" << saved.substr(0, 2000);
  // These lines may stand anywhere in the file; their order is not tested.
  for (const std::string& line : row.written) {
    EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved.substr(0, 2000);
  }
  EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                          [](const auto& box) { return box.text.starts_with(kSaveFailedText); }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, HandEditedProfileTest, ::testing::ValuesIn(kHandEditedProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, NamedPipeAsTheProfileGivesItsMessageWithinASecond) {
  // Opening a pipe in the ordinary way waits for the other end, and nobody opens it here, so a
  // start-up that did so would hang.
  ASSERT_EQ(mkfifo("ZYLORAN.INI", 0600), 0);
  const auto started = std::chrono::steady_clock::now();
  // Stays zero if the box does not come, and zero would pass the time limit. The count of boxes is
  // therefore asserted before the time is compared.
  std::chrono::steady_clock::duration untilMessage{};
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall& call) {
    if (call.text == "Failed to open INI file") {
      untilMessage = std::chrono::steady_clock::now() - started;
    }
    boxes_.push_back(call);
    return MBID_OK;
  });

  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(CountOfBoxes("Failed to open INI file"), 1);
  EXPECT_LT(untilMessage, std::chrono::seconds(1));
  EXPECT_STREQ(AlarmMessage.load().data(), "Your Alarm has gone off!!!") << "not the start values";
  // The pipe must not have been replaced by a regular file during the run or at exit.
  EXPECT_TRUE(std::filesystem::is_fifo("ZYLORAN.INI"));
}

// ---- "Save Now" that cannot write

// A tmpfs of a few pages as the working directory, to be filled up; empty when the test may not
// mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& where) : path_(where) {
    std::filesystem::create_directory(path_);
    // An empty path marks a failed mount, and both the tests and the destructor go by it. The
    // directory itself remains in that case.
    if (mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") != 0) path_.clear();
  }
  // A copy would unmount the same path a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    // A detaching unmount also succeeds while something still uses the mount. The test's local
    // disk is destroyed before the fixture's temporary directory, so the mount is gone by then.
    if (!path_.empty()) umount2(path_.c_str(), MNT_DETACH);
  }
  const std::filesystem::path& path() const { return path_; }
  void Fill() const {
    std::ofstream filler(path_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // The write in the condition does the work, hence the empty body. 64 blocks of 4,096 bytes are
    // 256 KiB, four times the size of the disk, so the space runs out before the count does.
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
    }
  }

 private:
  std::filesystem::path path_;
};

struct FailedSave {
  // BreakTheProfile and the test body choose their steps by this text, so a renamed row must be
  // renamed there too.
  const char* name;
  const char* reason;
};

constexpr FailedSave kFailedSaves[] = {
    {"NoProfileOpen", "Is a named pipe"},
    {"ReadOnlyFile", "Permission denied"},
    {"FailsAtSync", "Input/output error"},
    {"FullDisk", "No space left on device"},
};

class FailedSaveTest : public StartupTest, public ::testing::WithParamInterface<FailedSave> {
 protected:
  void TearDown() override {
    zyl::testing::SetProfileWriteFault(zyl::testing::ProfileWriteFault::kNone);
    // Gives the owner back the rights that a row may have taken from the folder; without them its
    // files could not be removed. This comes before the base class leaves the directory.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    StartupTest::TearDown();
  }

  // Makes the save fail for the row's reason, by the real cause where the test can make it.
  void BreakTheProfile(const std::string& name, const SmallDisk& disk) {
    namespace fs = std::filesystem;
    if (name == "ReadOnlyFile") {
      fs::permissions("ZYLORAN.INI", fs::perms::owner_read | fs::perms::group_read);
    } else if (name == "FailsAtSync") {
      // The last steps of a save fail only on a failing disk or a network file system.
      zyl::testing::SetProfileWriteFault(zyl::testing::ProfileWriteFault::kFsync);
    } else if (name == "FullDisk") {
      if (disk.path().empty()) {
        zyl::testing::SetProfileWriteFault(zyl::testing::ProfileWriteFault::kWrite);
      } else {
        disk.Fill();
      }
    }
  }
};

TEST_P(FailedSaveTest, ShowsOneMessageAtOnceAndLeavesTheOldFileWhole) {
  const FailedSave& row = GetParam();
  const SmallDisk disk(dir_.path() / "disk");
  if (std::string(row.name) == "FullDisk" && !disk.path().empty()) {
    std::filesystem::current_path(disk.path());
  }
  // Taken after the possible move to the small disk, since the message must name this folder and
  // the final checks look in it.
  const std::filesystem::path folder = std::filesystem::current_path();
  if (std::string(row.name) == "NoProfileOpen") {
    ASSERT_EQ(mkfifo("ZYLORAN.INI", 0600), 0);
  } else {
    WriteWholeFile("ZYLORAN.INI", "; mine\n[Zyloran]\nCurPlanet=140\n");
  }
  std::string beforeSave;
  std::size_t boxesAfterSave = 0;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    WinDismissDlg(dialog, DID_OK);
    if (id != IDD_ABOUT) return;
    // Taken after start-up has written its own keys, so the later comparison covers the save and
    // the exit alone. A pipe is left out, because reading it would wait.
    if (std::filesystem::is_regular_file("ZYLORAN.INI")) beforeSave = ReadWholeFile("ZYLORAN.INI");
    // Broken only now, so start-up itself still finds a profile it can read and write.
    BreakTheProfile(row.name, disk);
    const std::size_t boxesBefore = boxes_.size();
    // Sent and not posted: the call returns when the save has been handled, so the boxes counted
    // on the next line are those of the save. The difference leaves out earlier ones, such as the
    // failed opening of the pipe.
    WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_SAVE_NOW), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    boxesAfterSave = boxes_.size() - boxesBefore;
    WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
  });

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(boxesAfterSave, 1U) << "one message, while the save runs";
  // Counted over the whole run, so the exit may not repeat the message.
  ASSERT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                          [](const auto& box) { return box.text.starts_with(kSaveFailedText); }),
            1);
  const auto box = std::find_if(boxes_.begin(), boxes_.end(),
                                [](const auto& b) { return b.text.starts_with(kSaveFailedText); });
  EXPECT_NE(box->text.find("File: " + (folder / "ZYLORAN.INI").string() + "\n"), std::string::npos)
      << box->text;
  EXPECT_NE(box->text.find(std::string("Reason: ") + row.reason), std::string::npos) << box->text;
  EXPECT_EQ(box->title, "Zyloran v1.2");
  EXPECT_EQ(BoxWithText("Failed to close INI file.  You may need to delete Zyloran.ini to save "
                        "settings in the future."),
            nullptr);
  // Leaves the folder before disk goes out of scope and is unmounted; the checks below use full
  // paths.
  std::filesystem::current_path(previous_);
  const std::filesystem::path profile = folder / "ZYLORAN.INI";
  if (std::string(row.name) == "NoProfileOpen") {
    EXPECT_TRUE(std::filesystem::is_fifo(profile));
  } else {
    EXPECT_EQ(ReadWholeFile(profile), beforeSave)
        << "the old file changed, at the save or the exit";
  }
  // A temporary file from a broken save would show up here. The filler exists on the small disk,
  // and the mount point "disk" in the other rows' folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_TRUE(entry.path().filename() == "ZYLORAN.INI" || entry.path().filename() == "filler" ||
                entry.path().filename() == "disk")
        << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Reasons, FailedSaveTest, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a stored swap directory too long to use

// The stored text stays in the profile until the user accepts another directory.
struct TooLongSwapDirectory {
  const char* name;
  // Text typed over the stored directory and accepted with OK.
  const char* typed;  // nullptr: the dialog is left with Escape
  const char* saved;  // "Swapfile" in the profile afterwards; nullptr: the stored text
};

constexpr TooLongSwapDirectory kTooLongSwapDirectories[] = {
    {"LeftAlone", nullptr, nullptr},
    {"AnotherAccepted", "C:\\os2\\system", "C:\\os2\\system"},
};

class TooLongSwapDirectoryTest : public StartupTest,
                                 public ::testing::WithParamInterface<TooLongSwapDirectory> {};

TEST_P(TooLongSwapDirectoryTest, IsShownWithTheReasonAndKeptUntilAnotherIsAccepted) {
  const TooLongSwapDirectory& row = GetParam();
  const std::string stored = "D:\\a\\rather\\long\\swap";  // 22 characters
  WriteWholeFile("ZYLORAN.INI", "[Zyloran]\nSwapfile=" + stored + "\n");
  char shown[64] = {};
  std::vector<zyl::testing::MessageBoxCall> whileOpen;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
    if (id == IDD_SWAP_PATH) {
      // Lets waiting messages run first, so the box with the reason is recorded before the copy is
      // taken.
      zyl::testing::PumpMessages();
      // A copy, so boxes that come after the dialog is answered do not mix with those shown while
      // it was open.
      whileOpen = boxes_;
      WinQueryDlgItemText(dialog, ID_SWAP_PATH_ENTRY, sizeof shown, shown);
      if (row.typed == nullptr) {
        zyl::testing::TypeKey(dialog, zyl::testing::kKeyEscape);
      } else {
        WinSetDlgItemText(dialog, ID_SWAP_PATH_ENTRY, row.typed);
        zyl::testing::ClickControl(dialog, DID_OK);
      }
      // This dialog is closed by the key or the button, as a user would do it, and must not also
      // be dismissed below.
      return;
    }
    WinDismissDlg(dialog, DID_OK);
    if (id == IDD_ABOUT) WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID);
  });

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(shown, stored);
  ASSERT_GE(whileOpen.size(), 1U);
  EXPECT_NE(whileOpen[0].text.find("16 characters"), std::string::npos) << whileOpen[0].text;
  EXPECT_NE(whileOpen[0].owner, HWND_DESKTOP) << "the reason belongs to the dialog";
  const std::string saved = row.saved != nullptr ? row.saved : stored;
  // The line end in the search text makes the stored value match to its end, so a longer directory
  // with the same beginning does not pass.
  EXPECT_NE(ReadWholeFile("ZYLORAN.INI").find("Swapfile=" + saved + "\n"), std::string::npos)
      << ReadWholeFile("ZYLORAN.INI");
}

INSTANTIATE_TEST_SUITE_P(Choices, TooLongSwapDirectoryTest,
                         ::testing::ValuesIn(kTooLongSwapDirectories),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
