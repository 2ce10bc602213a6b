// The swap-file and drive dialogs: their starting texts, their messages and what they accept.
#include "stats/swap_drive_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "dialog_text.h"
#include "platform/dlg.h"
#include "platform/dos.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace {

// These numbers have to match the entry fields in the dialogs; a wrong one would make the tests
// type into nothing.
constexpr ULONG kSwapEntry = 7605;
constexpr ULONG kDriveEntry = 7606;
// Given by the hook after "~Okay..." or "~Set...": the result only when the dialog stayed open.
constexpr ULONG kStayedOpen = 99;

// The size is passed because the pointer no longer knows it, and it must be at least 1. Shorter
// texts are padded with zeros and longer ones are cut, with the last byte always set to 0.
void SetField(UCHAR* field, std::size_t size, const char* text) {
  std::strncpy(reinterpret_cast<char*>(field), text, size - 1);
  field[size - 1] = 0;
}

using zyl::testing::ItemText;

class StartupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    hab.store(WinInitialize(0));
    // The message boxes are expected to carry this name as their title.
    SetField(szAppName, sizeof(szAppName), "Zyloran v1.2");
    // The handler notes each box and answers OK at once, so a refusal does not stop the test to
    // wait for a click.
    zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
      boxes.push_back(call);
      return MBID_OK;
    });
  }
  void TearDown() override {
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab.load());
  }

  // Opens the dialog and lets act work on it from inside the hook. If act got the dialog to close,
  // its result stands and the second dismissal has no effect; otherwise that dismissal ends it
  // with kStayedOpen. The hook refers to act and to this fixture, which is sound because WinDlgBox
  // does not return before the dialog has ended.
  ULONG Run(PFNWP proc, ULONG id, const std::function<void(HWND)>& act) {
    zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
      // Kept for the checks after the dialog has closed, which compare it with the owner of the
      // message box.
      hwndDialog = dialog;
      act(dialog);
      WinDismissDlg(dialog, kStayedOpen);
    });
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, proc, NULLHANDLE, id, nullptr);
  }

  // Types the text into the entry and presses the default button, as a user would.
  static void EnterAndPress(HWND dialog, ULONG entry, const char* text) {
    WinSetDlgItemText(dialog, entry, text);
    zyl::testing::ClickControl(dialog, entry);
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyReturn);
  }

  std::vector<zyl::testing::MessageBoxCall> boxes;
  HWND hwndDialog = NULLHANDLE;
};

struct DriveCase {
  const char* name;
  const char* entered;
  SHORT drive;  // 0: refused
};

// The accepted letters include both ends of the range, C and L, and the refused ones B and M lie
// right beside them.
constexpr DriveCase kDriveCases[] = {
    {"UpperE", "E", 5}, {"LowerE", "e", 5}, {"UpperC", "C", 3}, {"LowerL", "l", 12},
    {"M", "M", 0},      {"Digit", "1", 0},  {"Empty", "", 0},   {"B", "B", 0},
};

class DriveDialogTest : public StartupDialogTest,
                        public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveDialogTest, TakesCToLInEitherCaseAndRefusesTheRest) {
  const DriveCase& c = GetParam();
  // Starting from C gives the refused cases a known value to keep. For the entry C the number
  // cannot change, so there the result TRUE is the proof that it was taken.
  HighDriveLetter.store(3);
  const ULONG result = Run(DriveSetDlgProc, IDD_MAX_DRIVE,
                           [&](HWND dialog) { EnterAndPress(dialog, kDriveEntry, c.entered); });
  if (c.drive != 0) {
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(HighDriveLetter.load(), c.drive);
    EXPECT_TRUE(boxes.empty());
    return;
  }
  EXPECT_EQ(result, kStayedOpen);
  EXPECT_EQ(HighDriveLetter.load(), 3);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, "Invalid Drive Letter!");
  EXPECT_EQ(boxes[0].title, "Zyloran v1.2");
  EXPECT_EQ(boxes[0].id, 256U);
  EXPECT_EQ(boxes[0].style, 0x1030U);
  EXPECT_EQ(boxes[0].parent, HWND_DESKTOP);
  // The box belongs to the dialog and not to the desktop, so the dialog is still there to correct
  // the entry.
  EXPECT_EQ(boxes[0].owner, hwndDialog);
}

INSTANTIATE_TEST_SUITE_P(Letters, DriveDialogTest, ::testing::ValuesIn(kDriveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupDialogTest, DriveDialogShowsTheWrongArgumentAndTakesOneCharacter) {
  // The rejected argument has to be in place before the dialog opens, since its entry starts from
  // this field. Of "fgh", one character fits and the rest is dropped.
  SetField(OrigDriveLetter, sizeof(OrigDriveLetter), "M");
  Run(DriveSetDlgProc, IDD_MAX_DRIVE, [](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, kDriveEntry), "M");
    WinSetDlgItemText(dialog, kDriveEntry, "fgh");
    EXPECT_EQ(ItemText(dialog, kDriveEntry), "f");
  });
}

// Z is refused with a box and the dialog stays usable, so g, the seventh letter, is taken in the
// same session. One box in all shows that the second try gave no message.
TEST_F(StartupDialogTest, DriveDialogTriesAgainAfterAWrongLetter) {
  const ULONG result = Run(DriveSetDlgProc, IDD_MAX_DRIVE, [](HWND dialog) {
    EnterAndPress(dialog, kDriveEntry, "Z");
    EnterAndPress(dialog, kDriveEntry, "g");
  });
  EXPECT_EQ(result, TRUE);
  EXPECT_EQ(HighDriveLetter.load(), 7);
  EXPECT_EQ(boxes.size(), 1U);
}

TEST_F(StartupDialogTest, EscapeLeavesTheDriveAsItWas) {
  const ULONG result = Run(DriveSetDlgProc, IDD_MAX_DRIVE, [](HWND dialog) {
    // A valid letter is typed first, so nothing but Escape can be the reason that the drive stays
    // at 3.
    WinSetDlgItemText(dialog, kDriveEntry, "E");
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyEscape);
  });
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(HighDriveLetter.load(), 3);
}

// Drive D is a scratch directory with a swap-file directory and an empty one.
class SwapDialogTest : public StartupDialogTest {
 protected:
  void SetUp() override {
    StartupDialogTest::SetUp();
    // The test's name keeps the directories of different tests apart. For a test with parameters
    // it contains a slash and so adds a level, which create_directories makes along with the rest.
    root = std::filesystem::temp_directory_path() /
           ("zyl-swap-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "swap");
    std::filesystem::create_directories(root / "empty");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // dialog looks for it.
    std::ofstream(root / "swap" / "SWAPPER.DAT") << "swap";
    zyl::testing::SetDriveMap("C=/;D=" + root.string());
    // Comes after the new map, so that no current directory from the earlier one carries over.
    zyl::testing::ResetCurrentDirectories();
    // A known value that refused and cancelled entries must leave alone; it differs from each
    // directory entered below.
    SetField(SWAPFILE, sizeof(SWAPFILE), "C:\\NOWHERE");
  }
  // The scratch directory is removed last, once the dialogs are gone and neither the drive map nor
  // a current directory points into it.
  void TearDown() override {
    StartupDialogTest::TearDown();
    zyl::testing::SetDriveMap("");
    zyl::testing::ResetCurrentDirectories();
    std::filesystem::remove_all(root);
  }

  ULONG EnterDirectory(const char* directory) {
    return Run(SwapSetDlgProc, IDD_SWAP_PATH,
               [&](HWND dialog) { EnterAndPress(dialog, kSwapEntry, directory); });
  }

  std::filesystem::path root;
};

TEST_F(SwapDialogTest, ShowsTheDirectoryThatFailed) {
  // The dialog starts from this field and not from SWAPFILE, which holds C:\NOWHERE at that
  // moment.
  SetField(OrigSwapFilePath, sizeof(OrigSwapFilePath), "C:\\OLD\\PLACE");
  Run(SwapSetDlgProc, IDD_SWAP_PATH,
      [](HWND dialog) { EXPECT_EQ(ItemText(dialog, kSwapEntry), "C:\\OLD\\PLACE"); });
}

TEST_F(SwapDialogTest, TakesADirectoryThatHoldsTheSwapFile) {
  ULONG disk = 0;
  ULONG drives = 0;
  DosQueryCurrentDisk(&disk, &drives);
  // The directory on disk is called "swap", so upper and lower case are treated alike. The entry
  // is kept just as it was typed, with its small d and without the file name added.
  EXPECT_EQ(EnterDirectory("d:\\SWAP"), TRUE);
  EXPECT_STREQ(reinterpret_cast<const char*>(SWAPFILE), "d:\\SWAP");
  EXPECT_TRUE(boxes.empty());
  ULONG diskAfter = 0;
  DosQueryCurrentDisk(&diskAfter, &drives);
  EXPECT_EQ(diskAfter, disk) << "the current drive is back as it was";
}

struct SwapRefusal {
  const char* name;
  const char* directory;
  const char* message;
};

// The last path has 18 characters; with a backslash and SWAPPER.DAT it would need 30, more than
// the 28 the field holds. It leads back to the root of D, where no swap file lies, so getting this
// message and not the one above it shows that the length is judged first.
constexpr SwapRefusal kSwapRefusals[] = {
    {"MissingDirectory", "D:\\NOPE", "Invalid Directory!"},
    {"DirectoryWithoutSwapFile", "D:\\EMPTY", "Swap file is not located in that directory!"},
    {"LongerThanTheSwapFileNameHolds", "D:\\SWAP\\..\\SWAP\\..", "Path is too long!"},
};

class SwapRefusalTest : public SwapDialogTest, public ::testing::WithParamInterface<SwapRefusal> {};

TEST_P(SwapRefusalTest, GivesItsMessageAndStaysOpen) {
  const SwapRefusal& c = GetParam();
  EXPECT_EQ(EnterDirectory(c.directory), kStayedOpen);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, c.message);
  EXPECT_EQ(boxes[0].style, 0x1030U);
  EXPECT_EQ(boxes[0].owner, hwndDialog);
  // A refusal must not leave a half-accepted path behind, so the old value is compared in full.
  EXPECT_STREQ(reinterpret_cast<const char*>(SWAPFILE), "C:\\NOWHERE");
}

INSTANTIATE_TEST_SUITE_P(Refusals, SwapRefusalTest, ::testing::ValuesIn(kSwapRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwapDialogTest, ALongEntryIsRefusedWithoutOverrun) {
  // 253 characters fit the entry but are far more than SWAPFILE holds, so the dialog has to read
  // the long text and refuse it before copying.
  const std::string longPath = "D:\\" + std::string(250, 'x');
  Run(SwapSetDlgProc, IDD_SWAP_PATH, [&](HWND dialog) {
    WinSetDlgItemText(dialog, kSwapEntry, longPath.c_str());
    EXPECT_EQ(ItemText(dialog, kSwapEntry), longPath) << "the field holds 256 characters";
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, "Path is too long!");
  EXPECT_STREQ(reinterpret_cast<const char*>(SWAPFILE), "C:\\NOWHERE");
}

TEST_F(SwapDialogTest, EscapeLeavesTheSwapFileAsItWas) {
  const ULONG result = Run(SwapSetDlgProc, IDD_SWAP_PATH, [](HWND dialog) {
    // This directory would be accepted, so the unchanged SWAPFILE is due to Escape alone.
    WinSetDlgItemText(dialog, kSwapEntry, "D:\\SWAP");
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyEscape);
  });
  EXPECT_EQ(result, FALSE);
  EXPECT_STREQ(reinterpret_cast<const char*>(SWAPFILE), "C:\\NOWHERE");
}

}  // namespace
