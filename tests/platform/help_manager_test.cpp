// The help manager on the real layer: requests, F1, errors to the client and the help window,
// over a small help file of known panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/help.h"
#include "platform/help/help_file.h"
#include "platform/testing/help_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/help_hook.h"
#include "platform/win/window_object.h"
#include "temp_dir.h"

namespace {

constexpr ULONG kHelpTable = 10000;
constexpr USHORT kFrameId = 5555;
constexpr char kHelpTitle[] = "Zyloran v1.2 Help";

// 11103 (the alarm dialog's panel) is left out on purpose; 11555 is broken (no title).
constexpr char kFixtureHelp[] =
    "A small help file for the tests.\n"
    "::usinghelp 11402\n"
    "::panel 11001 General help\nWhat the program does.\n"
    "::panel 11101 Alarms\nThe alarm. See [the keys](panel:11407).\n"
    "::panel 11104 Planets\nThe planets.\n"
    "::panel 11402 Using help\nHow to use help.\n"
    "::panel 11407 Keys\nThe keys.\n"
    "::panel 11555\nA panel without a title.\n"
    "::panel 11108 Choosing a planet\n[Nowhere](panel:11999), [broken](panel:11555), "
    "[web](https://example.org/).\n";

// The client of the associated frame: answers the keys-help query, records HM_ERROR.
struct ClientRecord {
  USHORT keysPanel = 11407;
  std::vector<ULONG> errors;
};
// Global because a window procedure is a plain function with no place for a test object; SetUp
// replaces it so no errors carry over from an earlier test.
ClientRecord client;

MRESULT ClientProc(HWND /*hwnd*/, ULONG msg, MPARAM mp1, MPARAM /*mp2*/) {
  if (msg == HM_QUERY_KEYS_HELP) return MRFROMLONG(client.keysPanel);
  if (msg == HM_ERROR) client.errors.push_back(static_cast<ULONG>(LONGFROMMP(mp1)));
  return MRFROMLONG(0);
}

class HelpManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    client = ClientRecord{};
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, NULLHANDLE);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // The file and HELP must be in place before a test calls Create, which loads the help file
    // during creation.
    WriteHelpFile(kFixtureHelp);
    setenv("HELP", dir_.path().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    frame_ = MakeWindow(NULLHANDLE, kFrameId, nullptr);
    // The client is registered under FID_CLIENT with the frame as parent, which is how the help
    // manager can reach it: tests associate the frame, yet queries and errors arrive in
    // ClientProc.
    client_ = MakeWindow(frame_, FID_CLIENT, ClientProc);
  }

  void TearDown() override {
    zyl::testing::Reset();
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    unsetenv("HELP");  // NOLINT(concurrency-mt-unsafe)
  }

  static HWND MakeWindow(HWND parent, ULONG id, PFNWP proc) {
    auto window = std::make_shared<zyl::win::WindowObject>();
    window->id = id;
    window->parent = parent;
    window->proc = proc;
    return zyl::win::Register(window);
  }

  void WriteHelpFile(const std::string& text) const {
    // Opening for output truncates, so a test can replace the fixture's file, provided it does so
    // before Create. The temporary stream closes at the end of the statement, and binary mode
    // keeps the bytes as given.
    std::ofstream(dir_.path() / "ZYLORAN.HLP", std::ios::binary) << text;
  }

  HWND Create(const char* library = "ZYLORAN.HLP", void* table = PHELPTABLEFROMID(kHelpTable)) {
    HELPINIT init{};
    init.cb = sizeof init;
    init.phtHelpTable = table;
    init.pszHelpWindowTitle = const_cast<PSZ>(kHelpTitle);
    init.pszHelpLibraryName = const_cast<PSZ>(library);
    // A value no case expects, so that a creation that leaves the field alone is not mistaken for
    // success, which is 0.
    init.ulReturnCode = 0xDEAD;
    const HWND instance = WinCreateHelpInstance(hab_, &init);
    returnCode_ = init.ulReturnCode;
    return instance;
  }

  // Uses EXPECT because ASSERT returns without a value and so works only in void functions; a
  // failure is recorded and the handle returned all the same.
  HWND CreateAndAssociate() {
    const HWND instance = Create();
    EXPECT_EQ(returnCode_, 0U);
    EXPECT_TRUE(WinAssociateHelpInstance(instance, frame_));
    return instance;
  }

  static ULONG Send(HWND instance, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) {
    return static_cast<ULONG>(LONGFROMMR(WinSendMsg(instance, msg, mp1, mp2)));
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  zyl::testing::TempDir dir_;
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
  ULONG returnCode_ = 0;
};

// ---- requests

struct RequestCase {
  const char* name;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  USHORT keysPanel;  // what the client answers to HM_QUERY_KEYS_HELP
  // The direct answer to the sender; it can be 0 while error is not, since some failures are
  // reported to the client alone.
  ULONG result;
  USHORT shownPanel;  // 0: the help window stays closed
  ULONG error;        // HM_ERROR sent to the client, 0 for none
};

class HelpRequestTest : public HelpManagerTest,
                        public ::testing::WithParamInterface<RequestCase> {};

TEST_P(HelpRequestTest, ShowsThePanelOrReportsTheFailure) {
  const RequestCase& c = GetParam();
  // Set after SetUp has reset the record and before the request, since the manager asks the client
  // while it handles HM_KEYS_HELP.
  client.keysPanel = c.keysPanel;
  const HWND instance = CreateAndAssociate();
  EXPECT_EQ(Send(instance, c.msg, MPFROMLONG(c.mp1), MPFROMLONG(c.mp2)), c.result);
  const zyl::testing::HelpWindowState window = zyl::testing::QueryHelpWindow(instance);
  EXPECT_EQ(window.open, c.shownPanel != 0);
  if (c.shownPanel != 0) {
    EXPECT_EQ(window.panel, c.shownPanel);
  }
  EXPECT_EQ(client.errors, c.error == 0 ? std::vector<ULONG>{} : std::vector<ULONG>{c.error});
}

// A failed HM_DISPLAY_HELP answers in one of two ways. Panel 11999, which the file lacks, and the
// form with mp2 of 1 are refused in the result, with no HM_ERROR; panel 11555, present but broken,
// gives result 0 and HMERR_PANEL_BROKEN to the client. HM_KEYS_HELP gives 0 even when its panel is
// missing, and the client's answer of 0 counts as a missing panel too.
const RequestCase kRequestCases[] = {
    {"UsingHelpWithBothParametersZero", HM_DISPLAY_HELP, 0, 0, 11407, 0, 11402, 0},
    {"PanelByNumber", HM_DISPLAY_HELP, 11104, HM_RESOURCEID, 11407, 0, 11104, 0},
    {"PanelTheFileLacksIsRefused", HM_DISPLAY_HELP, 11999, HM_RESOURCEID, 11407,
     HMERR_PANEL_NOT_FOUND, 0, 0},
    {"PanelNameFormIsRefused", HM_DISPLAY_HELP, 11104, 1, 11407, HMERR_INVALID_PARAMETER, 0, 0},
    {"BrokenPanelIsReportedToTheClient", HM_DISPLAY_HELP, 11555, HM_RESOURCEID, 11407, 0, 0,
     HMERR_PANEL_BROKEN},
    {"ExtendedHelpOfTheFrame", HM_EXT_HELP, 0, 0, 11407, 0, 11001, 0},
    {"KeysHelpShowsTheClientsAnswer", HM_KEYS_HELP, 0, 0, 11407, 0, 11407, 0},
    {"KeysHelpTakesAnyAnswer", HM_KEYS_HELP, 0, 0, 11104, 0, 11104, 0},
    {"KeysPanelTheFileLacks", HM_KEYS_HELP, 0, 0, 11999, 0, 0, HMERR_PANEL_NOT_FOUND},
    {"ClientWithoutKeysPanel", HM_KEYS_HELP, 0, 0, 0, 0, 0, HMERR_PANEL_NOT_FOUND},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpRequestTest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpManagerTest, IndexListsEverySoundPanelByTitle) {
  const HWND instance = CreateAndAssociate();
  ASSERT_EQ(Send(instance, HM_HELP_INDEX), 0U);
  const zyl::testing::HelpWindowState window = zyl::testing::QueryHelpWindow(instance);
  ASSERT_TRUE(window.open);
  EXPECT_TRUE(window.index);
  const std::string& text = window.pageText;
  const std::vector<std::string> order{"Alarms", "Choosing a planet", "General help",
                                       "Keys",   "Planets",           "Using help"};
  // Searching on from the last hit makes order matter: a title that stands just before the
  // previous one is not found and ends the test.
  std::size_t at = 0;
  for (const std::string& title : order) {
    const std::size_t found = text.find(title, at);
    ASSERT_NE(found, std::string::npos) << title << " missing or out of order in\n" << text;
    at = found;
  }
  EXPECT_EQ(text.find("without a title"), std::string::npos);
}

TEST_F(HelpManagerTest, RequestsNeedAnAssociatedWindow) {
  const HWND instance = Create();
  // Without an associated window there is no client to notify, so the error comes back as the
  // result.
  EXPECT_EQ(Send(instance, HM_EXT_HELP), HMERR_NOT_ASSOCIATED);
  EXPECT_EQ(Send(instance, HM_KEYS_HELP), HMERR_NOT_ASSOCIATED);
  EXPECT_FALSE(zyl::testing::QueryHelpWindow(instance).open);
}

// ---- F1

struct HelpKeyCase {
  const char* name;
  USHORT windowId;
  USHORT itemId;
  USHORT shownPanel;
  ULONG error;
};

class HelpKeyTest : public HelpManagerTest, public ::testing::WithParamInterface<HelpKeyCase> {};

TEST_P(HelpKeyTest, ShowsTheItemsPanelFromTheWindowsSubtable) {
  const HelpKeyCase& c = GetParam();
  const HWND instance = CreateAndAssociate();
  // The last value says whether the window is the frame: true for 5555, false for a dialog such as
  // 15002.
  zyl::win::RequestHelp({frame_, c.windowId, c.itemId, c.windowId == kFrameId});
  const zyl::testing::HelpWindowState window = zyl::testing::QueryHelpWindow(instance);
  EXPECT_EQ(window.open, c.shownPanel != 0);
  if (c.shownPanel != 0) {
    EXPECT_EQ(window.panel, c.shownPanel);
  }
  EXPECT_EQ(client.errors, c.error == 0 ? std::vector<ULONG>{} : std::vector<ULONG>{c.error});
}

// The fallback works on missing entries, not on missing panels. Item 6999 and window 7601 have no
// entry, so the frame's extended help 11001 appears. Item 6112 has an entry whose panel the file
// lacks, and 6121 leads to a broken one; both leave the window closed and send the client an
// error. Window 15016 gives 11104 even with item 0, when no item has the focus.
const HelpKeyCase kHelpKeyCases[] = {
    {"MenuItem", kFrameId, 6110, 11101, 0},
    {"SubmenuHolder", kFrameId, 6120, 11104, 0},
    {"ItemWithoutEntryGivesExtendedHelp", kFrameId, 6999, 11001, 0},
    {"AlarmDialogButton", 15002, 2, 11101, 0},
    {"PlanetPageWithoutFocus", 15016, 0, 11104, 0},
    {"WindowWithoutEntryGivesTheFramesHelp", 7601, 1, 11001, 0},
    {"ItemPanelTheFileLacks", kFrameId, 6112, 0, HMERR_PANEL_NOT_FOUND},
    {"BrokenItemPanel", kFrameId, 6121, 0, HMERR_PANEL_BROKEN},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpKeyTest, ::testing::ValuesIn(kHelpKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks through three states in which F1 must do nothing: not yet associated, associated and
// released again through NULLHANDLE, and destroyed.
TEST_F(HelpManagerTest, HelpKeyReachesNoInstanceBeforeAssociationOrAfterDestruction) {
  const HWND instance = Create();
  zyl::win::RequestHelp({frame_, kFrameId, 6110, true});
  EXPECT_FALSE(zyl::testing::QueryHelpWindow(instance).open);

  ASSERT_TRUE(WinAssociateHelpInstance(instance, frame_));
  ASSERT_TRUE(WinAssociateHelpInstance(instance, NULLHANDLE));
  zyl::win::RequestHelp({frame_, kFrameId, 6110, true});
  EXPECT_FALSE(zyl::testing::QueryHelpWindow(instance).open);

  ASSERT_TRUE(WinAssociateHelpInstance(instance, frame_));
  ASSERT_TRUE(WinDestroyHelpInstance(instance));
  zyl::win::RequestHelp({frame_, kFrameId, 6110, true});
  EXPECT_FALSE(WinDestroyHelpInstance(instance));
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(HelpManagerTest, HelpKeyStaysWithTheInstanceAssociatedLast) {
  const HWND first = CreateAndAssociate();
  const HWND second = CreateAndAssociate();
  // Destroying the older instance must leave the frame's link to the newer one alone; clearing it
  // without checking whose it is would make F1 silent.
  ASSERT_TRUE(WinDestroyHelpInstance(first));
  zyl::win::RequestHelp({frame_, kFrameId, 6110, true});
  EXPECT_EQ(zyl::testing::QueryHelpWindow(second).panel, 11101);
}

// ---- creating and associating

struct CreateCase {
  const char* name;
  const char* fileText;  // nullptr: leave the fixture's file
  const char* library;
  bool pointerTable;  // a table given by pointer instead of by id
  USHORT tableId;
  ULONG returnCode;
};

class CreateHelpInstanceTest : public HelpManagerTest,
                               public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateHelpInstanceTest, ReturnsTheHandleWithTheReturnCode) {
  const CreateCase& c = GetParam();
  if (c.fileText != nullptr) WriteHelpFile(c.fileText);
  static const int kSomeTable = 0;
  // PHELPTABLEFROMID packs a small id into a pointer-sized value. The address of a real object is
  // no such id, so it stands for a table given by pointer, a form that ends in
  // HMERR_LOAD_HELP_TABLE.
  void* table = c.pointerTable ? const_cast<int*>(&kSomeTable) : PHELPTABLEFROMID(c.tableId);
  const HWND instance = Create(c.library, table);
  // Creation hands out a handle even when loading failed; the failure is in the return code.
  ASSERT_NE(instance, NULLHANDLE);
  EXPECT_EQ(returnCode_, c.returnCode);
  ASSERT_TRUE(WinAssociateHelpInstance(instance, frame_));
  // An instance that failed to load can still be associated, and answers a display request with
  // the same code as at creation; a usable one answers 0.
  EXPECT_EQ(Send(instance, HM_DISPLAY_HELP, MPFROMSHORT(11001), MPFROMSHORT(HM_RESOURCEID)),
            c.returnCode);
  EXPECT_EQ(zyl::testing::QueryHelpWindow(instance).open, c.returnCode == 0);
  EXPECT_TRUE(WinDestroyHelpInstance(instance));
}

const CreateCase kCreateCases[] = {
    {"Usable", nullptr, "ZYLORAN.HLP", false, 10000, 0},
    {"NameMatchesWithoutCase", nullptr, "zyloran.hlp", false, 10000, 0},
    {"MissingFile", nullptr, "NOSUCH.HLP", false, 10000, HMERR_LOAD_HELP_FILE},
    {"NoLibraryName", nullptr, "", false, 10000, HMERR_LOAD_HELP_FILE},
    {"FileWithoutPanels", "Only words.\n", "ZYLORAN.HLP", false, 10000, HMERR_LOAD_HELP_FILE},
    {"UnknownHelpTable", nullptr, "ZYLORAN.HLP", false, 10001, HMERR_LOAD_HELP_TABLE},
    {"TableByPointer", nullptr, "ZYLORAN.HLP", true, 0, HMERR_LOAD_HELP_TABLE},
};

INSTANTIATE_TEST_SUITE_P(Cases, CreateHelpInstanceTest, ::testing::ValuesIn(kCreateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadReportCase {
  const char* name;
  const char* library;
  std::size_t fileSize;  // of the help file written, 0 for the fixture's
  const char* fileText;  // nullptr: leave the fixture's file
  const char* firstLine;
};

class HelpFileReportTest : public HelpManagerTest,
                           public ::testing::WithParamInterface<LoadReportCase> {};

// Standard error says what is wrong with which file, and lists every directory searched.
TEST_P(HelpFileReportTest, NamesTheFileAndEveryPlaceItWasLookedFor) {
  const LoadReportCase& c = GetParam();
  if (c.fileText != nullptr) {
    std::string text = c.fileText;
    // The padding keeps the valid heading at the start, so it is the length, one byte over the
    // limit in TooLarge, that stops the file from loading.
    if (c.fileSize > 0) text.resize(c.fileSize, 'x');
    WriteHelpFile(text);
  }
  const std::string found = (dir_.path() / "ZYLORAN.HLP").string();
  ::testing::internal::CaptureStderr();
  const HWND instance = Create(c.library);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(instance, NULLHANDLE);
  EXPECT_TRUE(WinDestroyHelpInstance(instance));
  std::string expected = c.firstLine;
  const std::size_t at = expected.find("<found>");
  // The temporary directory's path is known only at run time, so the case holds a marker of seven
  // characters that is swapped for it here.
  if (at != std::string::npos) expected.replace(at, 7, found);
  if (expected.empty()) {
    EXPECT_EQ(said, "");
    return;
  }
  // On Linux this link leads to the running program, whose directory is searched first. From
  // /x/lib/zyloran the two parent steps below give /x, and so /x/share/zyloran as the second
  // place; the HELP directory comes last.
  const std::filesystem::path programDir =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::string places = "  " + programDir.string() + "\n  " +
                             (programDir.parent_path().parent_path() / "share/zyloran").string() +
                             "\n  " + dir_.path().string() + "\n";
  EXPECT_EQ(said, expected + "; looked in:\n" + places);
}

// A file not found is named as the caller gave it; one found but unusable is named by its full
// path.
const LoadReportCase kLoadReportCases[] = {
    {"Usable", "ZYLORAN.HLP", 0, nullptr, ""},
    {"Missing", "NOSUCH.HLP", 0, nullptr, "zyloran: help file \"NOSUCH.HLP\" not found"},
    {"WithoutPanels", "ZYLORAN.HLP", 0, "Only words.\n",
     "zyloran: help file \"<found>\" holds no help panels"},
    {"TooLarge", "ZYLORAN.HLP", zyl::help::kMaxHelpFileSize + 1, "::panel 1 T\n",
     "zyloran: help file \"<found>\" cannot be read"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpFileReportTest, ::testing::ValuesIn(kLoadReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpManagerTest, FailedCallsReportFailure) {
  zyl::testing::FailNextCalls("WinCreateHelpInstance", 1);
  EXPECT_EQ(Create(), NULLHANDLE);
  const HWND instance = Create();
  ASSERT_NE(instance, NULLHANDLE);
  zyl::testing::FailNextCalls("WinAssociateHelpInstance", 1);
  EXPECT_FALSE(WinAssociateHelpInstance(instance, frame_));
  EXPECT_FALSE(WinAssociateHelpInstance(instance, 0xFFFFFF));
  // The frame's handle is valid but names no help instance, so the kind of object is checked as
  // well as its existence.
  EXPECT_FALSE(WinAssociateHelpInstance(frame_, frame_));
  EXPECT_FALSE(WinDestroyHelpInstance(frame_));
  EXPECT_TRUE(WinAssociateHelpInstance(instance, frame_));
}

// ---- the help window

class HelpWindowTest : public HelpManagerTest {
 protected:
  void SetUp() override {
    HelpManagerTest::SetUp();
    instance_ = CreateAndAssociate();
  }
  void Show(USHORT panel) const {
    ASSERT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID)), 0U);
  }
  zyl::testing::HelpWindowState State() const { return zyl::testing::QueryHelpWindow(instance_); }

  HWND instance_ = NULLHANDLE;
};

TEST_F(HelpWindowTest, ShowsThePanelUnderTheHelpTitle) {
  Show(11101);
  const zyl::testing::HelpWindowState window = State();
  EXPECT_TRUE(window.open);
  EXPECT_EQ(window.windowTitle, kHelpTitle);
  EXPECT_NE(window.pageText.find("Alarms"), std::string::npos);
  EXPECT_NE(window.pageText.find("The alarm."), std::string::npos);
  EXPECT_FALSE(window.canGoBack);
}

// The history after the first three pages is 11001, 11104, 11101. Two steps back reach 11001 and
// one forward 11104, with 11101 still ahead. Showing 11407 there replaces 11101, so the list
// becomes 11001, 11104, 11407 and one step back is 11104 again.
TEST_F(HelpWindowTest, OneWindowServesEveryRequestWithBackAndForward) {
  Show(11001);
  Show(11104);
  // The link need not stand on the page shown: the text of 11104 has none, and the address is
  // passed in directly.
  zyl::testing::ClickHelpLink(instance_, "panel:11101");
  EXPECT_EQ(State().panel, 11101);
  zyl::testing::PressHelpBack(instance_);
  EXPECT_EQ(State().panel, 11104);
  zyl::testing::PressHelpBack(instance_);
  EXPECT_EQ(State().panel, 11001);
  EXPECT_FALSE(State().canGoBack);
  zyl::testing::PressHelpForward(instance_);
  EXPECT_EQ(State().panel, 11104);
  EXPECT_TRUE(State().canGoForward);
  // A new page after going back drops the pages ahead.
  Show(11407);
  EXPECT_FALSE(State().canGoForward);
  zyl::testing::PressHelpBack(instance_);
  EXPECT_EQ(State().panel, 11104);
}

TEST_F(HelpWindowTest, ClosedWindowOpensAgainForTheNextRequest) {
  Show(11001);
  zyl::testing::CloseHelpWindow(instance_);
  EXPECT_FALSE(State().open);
  ASSERT_EQ(Send(instance_, HM_EXT_HELP), 0U);
  EXPECT_TRUE(State().open);
  EXPECT_EQ(State().panel, 11001);
}

// A repeated request for the page already shown must not add an entry, or Back would seem to do
// nothing.
TEST_F(HelpWindowTest, SamePanelTwiceAddsNoHistory) {
  Show(11001);
  Show(11001);
  EXPECT_FALSE(State().canGoBack);
}

struct BadLinkCase {
  const char* name;
  const char* url;
  const char* notice;
};

class HelpWindowLinkTest : public HelpWindowTest,
                           public ::testing::WithParamInterface<BadLinkCase> {};

TEST_P(HelpWindowLinkTest, SaysSoAndStaysOnThePage) {
  Show(11108);
  zyl::testing::ClickHelpLink(instance_, GetParam().url);
  const zyl::testing::HelpWindowState window = State();
  // A bad link leaves page and history as they were. The notice in the window tells the reader,
  // and the client gets no HM_ERROR, unlike after a failed request.
  EXPECT_EQ(window.panel, 11108);
  EXPECT_NE(window.notice.find(GetParam().notice), std::string::npos) << window.notice;
  EXPECT_FALSE(window.canGoBack);
  EXPECT_TRUE(client.errors.empty());
}

// 70000 does not fit a USHORT; cut to 16 bits it would be 4464, a wrong but plausible number, so
// it has to be refused as naming no panel. 11999 and 11555 are well-formed numbers and get notices
// of their own.
const BadLinkCase kBadLinkCases[] = {
    {"MissingPanel", "panel:11999", "no panel 11999"},
    {"BrokenPanel", "panel:11555", "Panel 11555 cannot be shown"},
    {"NoNumber", "panel:abc", "names no panel"},
    {"NumberTooLarge", "panel:70000", "names no panel"},
    {"WebLink", "https://example.org/", "Only links between help panels"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpWindowLinkTest, ::testing::ValuesIn(kBadLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpWindowTest, ContentsIsTheFirstPanelAndIndexLinksWork) {
  Show(11407);
  zyl::testing::PressHelpContents(instance_);
  EXPECT_EQ(State().panel, 11001);
  zyl::testing::PressHelpIndex(instance_);
  EXPECT_TRUE(State().index);
  zyl::testing::ClickHelpLink(instance_, "panel:11104");
  EXPECT_EQ(State().panel, 11104);
  // The index is a history entry like a panel, so Back returns to it.
  zyl::testing::PressHelpBack(instance_);
  EXPECT_TRUE(State().index);
}

}  // namespace
