// Help and the About box on the program's real frame and client, with the real help manager
// over the shipped help file (or over a file or fake instance that shows a fault).
#include "shell/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "platform/help.h"
#include "platform/testing/help_seams.h"
#include "platform/win/help_hook.h"
#include "platform/win/window_object.h"
#include "shipped_help.h"
#include "temp_dir.h"

namespace {

// Tests are built around the HELP variable: the fixture sets it before the window exists, and a
// test may point it elsewhere before calling InitHelp itself. Results are then read from the help
// globals, the recorded message boxes and the queried help window. The request table skips
// InitHelp and puts a recording window in place of the help instance, so the messages themselves
// can be compared. Tests that call InitHelp end with DestroyHelpInstance while the frame still
// stands, because the base TearDown destroys the frame afterwards.
constexpr char kLoadFailed[] = "Failed to load help manager.";
constexpr char kDisplayFailed[] = "Failed to display help panel.";
constexpr char kHelpError[] = "The on-line help system has encountered an error...";
constexpr USHORT ID_INTERNET_INFO = 1235;

// Help is looked for along HELP only: the test binary has no help file beside it.
class HelpTest : public MainWindowTest {
 protected:
  void BeforeCreate() override {
    ASSERT_FALSE(ShippedHelpDir().empty()) << "CTest sets ZYL_SOURCE_DIR to the source tree";
    UseHelpDir(ShippedHelpDir());
  }

  // HELP belongs to the whole process, so it is removed once the window is gone and cannot reach
  // the next test.
  void TearDown() override {
    MainWindowTest::TearDown();
    unsetenv("HELP");  // NOLINT(concurrency-mt-unsafe)
  }

  // The last argument makes setenv overwrite, so a test can replace the directory that
  // BeforeCreate chose, as long as it does so before InitHelp. setenv copies the text, so the path
  // may be a temporary.
  static void UseHelpDir(const std::filesystem::path& dir) {
    setenv("HELP", dir.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  }

  // A help file of our own in the scratch directory, used from now on.
  void UseHelpFile(const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before InitHelp looks for the file.
    std::ofstream(scratch_.path() / "ZYLORAN.HLP", std::ios::binary) << text;
    UseHelpDir(scratch_.path());
  }

  static zyl::testing::HelpWindowState HelpWindow() {
    return zyl::testing::QueryHelpWindow(hwndHelpInstance);
  }

  // While nothing has been written to it, this directory also serves as a place without a help
  // file.
  zyl::testing::TempDir scratch_;
};

// ---- InitHelp

struct InitCase {
  const char* name;
  const char* failingCall;  // nullptr for none
  bool helpFileMissing;
  bool enabled;
  // Kept apart from `enabled` because two failures leave a non-null handle with help disabled: a
  // missing help file and a failed association.
  bool handleKept;
  const char* message;  // the one box a failure shows
};

class InitHelpTest : public HelpTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitHelpTest, ReportsAFailureOnceAndLeavesHelpDisabled) {
  const InitCase& c = GetParam();
  if (c.helpFileMissing) UseHelpDir(scratch_.path());
  // Armed after SetUp has made the window, so that window creation cannot use up the single
  // failure meant for InitHelp.
  if (c.failingCall != nullptr) zyl::testing::FailNextCalls(c.failingCall, 1);
  InitHelp();
  EXPECT_EQ(fHelpEnabled, c.enabled ? 1U : 0U);
  EXPECT_EQ(hwndHelpInstance != NULLHANDLE, c.handleKept);
  // The condition also keeps a std::string from being built from the null message of the
  // succeeding row.
  const std::vector<std::string> expected =
      c.enabled ? std::vector<std::string>{} : std::vector<std::string>{c.message};
  EXPECT_EQ(BoxTexts(), expected);

  // Disabled help stays silent: no window, no further message.
  for (USHORT command : {IDM_USING_HELP, IDM_GENERAL_HELP, IDM_KEYS_HELP, IDM_HELP_INDEX}) {
    // The same requests run in the succeeding row, where they open the window; in the others the
    // box list must still hold just the message from InitHelp.
    Command(command);
  }
  DisplayHelpPanel(PANEL_INTERNET_INFO);
  EXPECT_EQ(BoxTexts(), expected);
  EXPECT_EQ(HelpWindow().open, c.enabled);
  DestroyHelpInstance();
}

// In the missing-file row, for example, HELP names the empty scratch directory: InitHelp shows
// kLoadFailed and leaves fHelpEnabled at 0, yet hwndHelpInstance stays non-null.
const InitCase kInitCases[] = {
    {"Succeeds", nullptr, false, true, true, nullptr},
    {"TitleCannotBeLoaded", "WinLoadString", false, false, false, "Failed to load string."},
    {"InstanceCannotBeCreated", "WinCreateHelpInstance", false, false, false, kLoadFailed},
    {"HelpFileMissingKeepsTheHandle", nullptr, true, false, true, kLoadFailed},
    {"InstanceCannotBeAssociated", "WinAssociateHelpInstance", false, false, true, kLoadFailed},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitHelpTest, ::testing::ValuesIn(kInitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpTest, InitHelpLoadsTitleAndLibraryName) {
  InitHelp();
  EXPECT_STREQ(reinterpret_cast<const char*>(szWindowTitle), "Zyloran v1.2 Help");
  EXPECT_STREQ(reinterpret_cast<const char*>(szLibName), "ZYLORAN.HLP");
  DestroyHelpInstance();
}

// ---- the request table, against a help instance that records what it is sent

struct SentMessage {
  // Both parameters are held as integers, so that rows can give plain numbers and the defaulted
  // comparison works on whole vectors.
  ULONG msg;
  std::uintptr_t mp1;
  std::uintptr_t mp2;
  bool operator==(const SentMessage&) const = default;
};
// These are globals because a window procedure is a plain function and cannot reach the fixture
// object; SetUp resets both for each row.
std::vector<SentMessage> sentToHelp;
std::uintptr_t helpAnswer = 0;

// Every message that arrives is stored, not just help requests, so an unexpected extra one fails
// the comparison too.
MRESULT RecordingHelpProc(HWND /*hwnd*/, ULONG msg, MPARAM mp1, MPARAM mp2) {
  sentToHelp.push_back({msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  return MRFROMLONG(helpAnswer);
}

// Sends the same message as the fixture's Command, which is protected and so out of reach for the
// lambdas in the table below.
void SendCommand(USHORT id) {
  WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

struct RequestCase {
  const char* name;
  void (*request)();
  SentMessage sent;
};

class HelpRequestTableTest : public HelpTest, public ::testing::WithParamInterface<RequestCase> {
 protected:
  void SetUp() override {
    // The base class comes first because it resets the application state; the fake instance and
    // the enabled flag would otherwise be set too early.
    HelpTest::SetUp();
    sentToHelp.clear();
    helpAnswer = 0;
    auto fake = std::make_shared<zyl::win::WindowObject>();
    fake->proc = RecordingHelpProc;
    hwndHelpInstance = zyl::win::Register(fake);
    // InitHelp does not run here, so the flag it would have set is set by hand.
    fHelpEnabled = 1;
  }
};

TEST_P(HelpRequestTableTest, SendsItsMessageOnce) {
  GetParam().request();
  // Comparing with a one-element vector checks the count as well as the content.
  EXPECT_EQ(sentToHelp, std::vector<SentMessage>{GetParam().sent});
  EXPECT_TRUE(boxes.empty());
}

TEST_P(HelpRequestTableTest, RefusalIsReported) {
  // A non-zero answer stands for a refusal; the 0 from SetUp is what lets the previous test expect
  // no box.
  helpAnswer = HMERR_PANEL_NOT_FOUND;
  GetParam().request();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDisplayFailed});
}

TEST_P(HelpRequestTableTest, DisabledHelpSendsNothing) {
  fHelpEnabled = 0;
  GetParam().request();
  EXPECT_TRUE(sentToHelp.empty());
  EXPECT_TRUE(boxes.empty());
}

// The argument 7 must leave no trace: those rows expect 0 in both parameters. DisplayHelpPanel
// keeps the low 16 bits of its number, so 0x12B70 is sent as 0x2B70.
const RequestCase kRequestCases[] = {
    {"HelpForHelp", [] { HelpHelpForHelp(MPFROMLONG(7)); }, {HM_DISPLAY_HELP, 0, 0}},
    {"Extended", [] { HelpExtended(MPFROMLONG(7)); }, {HM_EXT_HELP, 0, 0}},
    {"Keys", [] { HelpKeys(MPFROMLONG(7)); }, {HM_KEYS_HELP, 0, 0}},
    {"Index", [] { HelpIndex(MPFROMLONG(7)); }, {HM_HELP_INDEX, 0, 0}},
    {"Panel", [] { DisplayHelpPanel(11408); }, {HM_DISPLAY_HELP, 11408, HM_RESOURCEID}},
    {"PanelKeepsLow16Bits", [] { DisplayHelpPanel(0x12B70); }, {HM_DISPLAY_HELP, 0x2B70, 0}},
    {"UsingHelpCommand", [] { SendCommand(IDM_USING_HELP); }, {HM_DISPLAY_HELP, 0, 0}},
    {"GeneralHelpCommand", [] { SendCommand(IDM_GENERAL_HELP); }, {HM_EXT_HELP, 0, 0}},
    {"KeysHelpCommand", [] { SendCommand(IDM_KEYS_HELP); }, {HM_KEYS_HELP, 0, 0}},
    {"HelpIndexCommand", [] { SendCommand(IDM_HELP_INDEX); }, {HM_HELP_INDEX, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpRequestTableTest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the help window for each command, over the shipped help file

struct CommandCase {
  const char* name;
  USHORT command;
  USHORT panel;  // 0: the index
};

class HelpCommandTest : public HelpTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HelpCommandTest, OpensTheHelpWindowOnTheRightPanel) {
  InitHelp();
  ASSERT_EQ(fHelpEnabled, 1U);
  Command(GetParam().command);
  const zyl::testing::HelpWindowState window = HelpWindow();
  EXPECT_TRUE(window.open);
  EXPECT_EQ(window.windowTitle, "Zyloran v1.2 Help");
  // The index has no panel number, so a row with panel 0 expects `index` to be true and `panel` to
  // be 0.
  EXPECT_EQ(window.index, GetParam().panel == 0);
  EXPECT_EQ(window.panel, GetParam().panel);
  EXPECT_TRUE(boxes.empty());
  DestroyHelpInstance();
}

// The keys row depends on the client: the help manager asks it which panel to show, and the answer
// is PANEL_KEYS_HELP.
const CommandCase kCommandCases[] = {
    {"UsingHelp", IDM_USING_HELP, 11402},
    {"GeneralHelp", IDM_GENERAL_HELP, 11001},
    {"KeysHelpAsksTheClient", IDM_KEYS_HELP, PANEL_KEYS_HELP},
    {"HelpIndex", IDM_HELP_INDEX, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpTest, HelpKeyOverAMenuItemShowsItsPanelInTheSameWindow) {
  InitHelp();
  // Opens the window on a first panel, so there is something to go back to when the menu item's
  // panel replaces it.
  Command(IDM_GENERAL_HELP);
  zyl::win::RequestHelp({hwndFrame.load(), ID_FRAME_RESOURCES, IDM_ALARM_MENU, true});
  EXPECT_EQ(HelpWindow().panel, 11103);
  EXPECT_TRUE(HelpWindow().canGoBack);
  zyl::win::RequestHelp({hwndFrame.load(), ID_FRAME_RESOURCES, IDM_PRODUCT_INFO, true});
  EXPECT_EQ(HelpWindow().panel, 11406);
  DestroyHelpInstance();
}

TEST_F(HelpTest, HelpManagerFailureShowsTheErrorBox) {
  // The file has panel 11001 alone, while the alarm item leads to 11103. InitHelp still succeeds,
  // and the failure appears when the panel is asked for.
  UseHelpFile("::panel 11001 General\nOnly this.\n");
  InitHelp();
  ASSERT_EQ(fHelpEnabled, 1U);
  zyl::win::RequestHelp({hwndFrame.load(), ID_FRAME_RESOURCES, IDM_ALARM_MENU, true});
  // Fatal, because the lines below index the first box.
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, kHelpError);
  EXPECT_EQ(boxes[0].title, "Zyloran v1.2");
  EXPECT_EQ(boxes[0].parent, HWND_DESKTOP);
  EXPECT_EQ(boxes[0].owner, HWND_DESKTOP);
  EXPECT_EQ(boxes[0].id, 0U);
  EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_FALSE(HelpWindow().open);
  DestroyHelpInstance();
}

TEST_F(HelpTest, PanelTheFileLacksIsRefused) {
  UseHelpFile("::panel 11001 General\nOnly this.\n");
  InitHelp();
  // The same kind of gap met through a direct request: the refusal comes back to the caller, which
  // shows kDisplayFailed instead of the help manager's error text.
  DisplayHelpPanel(PANEL_INTERNET_INFO);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDisplayFailed});
  DestroyHelpInstance();
}

TEST_F(HelpTest, ClientAnswersTheHelpManager) {
  // The client answers these messages without InitHelp having run, so its replies can be checked
  // on their own.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndClient, HM_QUERY_KEYS_HELP, MPVOID, MPVOID)),
            std::uintptr_t{PANEL_KEYS_HELP});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndClient, HM_ERROR, MPFROMLONG(HMERR_PANEL_BROKEN), MPVOID)),
            std::uintptr_t{0});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kHelpError});
}

TEST_F(HelpTest, DestroyHelpInstanceEndsTheHelpWindow) {
  InitHelp();
  Command(IDM_GENERAL_HELP);
  // Saved first, so that the later query names the destroyed instance whatever the global holds by
  // then.
  const HWND instance = hwndHelpInstance;
  DestroyHelpInstance();
  EXPECT_FALSE(zyl::testing::QueryHelpWindow(instance).open);
  zyl::win::RequestHelp({hwndFrame.load(), ID_FRAME_RESOURCES, IDM_ALARM_MENU, true});
  EXPECT_TRUE(boxes.empty());
}

// ---- the About box

class AboutBoxTest : public HelpTest {
 protected:
  // Runs the About box; `act` works inside it, then "~Okay..." is pressed if it is still open.
  ULONG RunAboutBox(const std::function<void(HWND)>& act) {
    // Takes the place of the fixture's dialog hook, so `dialogs` and `onDialog` play no part here
    // and the box is closed by its own button.
    zyl::testing::SetDialogHook([&](HWND dialog, ULONG id) {
      ++opened_;
      EXPECT_EQ(id, IDD_ABOUT);
      act(dialog);
      zyl::testing::ClickControl(dialog, DID_OK);
    });
    return WinDlgBox(HWND_DESKTOP, hwndClient, AboutDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
  }

  int opened_ = 0;
};

TEST_F(AboutBoxTest, OkayClosesWithAPositiveResult) {
  EXPECT_EQ(RunAboutBox([](HWND) {}), TRUE);
  EXPECT_EQ(opened_, 1);
}

// The first dismissal decides the result, so a box still open after "~Internet Info" ends with
// the test's own marker.
constexpr ULONG kStillOpen = 42;

TEST_F(AboutBoxTest, InternetInfoShowsItsPanelAndLeavesTheBoxOpen) {
  InitHelp();
  zyl::testing::HelpWindowState whileOpen;
  const ULONG result = RunAboutBox([&](HWND dialog) {
    zyl::testing::ClickControl(dialog, ID_INTERNET_INFO);
    // Read inside the hook, while the box is still up, to show that help opens beside it.
    whileOpen = HelpWindow();
    WinDismissDlg(dialog, kStillOpen);
  });
  EXPECT_TRUE(whileOpen.open);
  EXPECT_EQ(whileOpen.panel, PANEL_INTERNET_INFO);
  EXPECT_EQ(result, kStillOpen);
  EXPECT_TRUE(boxes.empty());
  DestroyHelpInstance();
}

TEST_F(AboutBoxTest, InternetInfoDoesNothingWithoutHelp) {
  UseHelpDir(scratch_.path());
  InitHelp();
  // InitHelp has just reported the missing file; dropping that box lets the check below count only
  // what the button causes.
  boxes.clear();
  const ULONG result = RunAboutBox([](HWND dialog) {
    zyl::testing::ClickControl(dialog, ID_INTERNET_INFO);
    WinDismissDlg(dialog, kStillOpen);
  });
  EXPECT_EQ(result, kStillOpen);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(HelpWindow().open);
  DestroyHelpInstance();
}

}  // namespace
