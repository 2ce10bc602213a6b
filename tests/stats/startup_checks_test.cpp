/*
 * Puts the start-up checks through good and bad drive letters and swap directories and looks at
 * three things: the globals they set, the entry they save in the profile and the dialogs they
 * open. Each fixture opens a profile of its own in the temporary directory, and the checks reach
 * it through the global handle. A hook notes each dialog and cancels it, so a refused value shows
 * as one recorded dialog and the state that a cancel leaves behind.
 */
#include "stats/startup_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/dos.h"
#include "platform/prf.h"
#include "platform/testing/dlg_seams.h"
#include "stats/fake_host.h"
#include "stats/frame_fixture.h"

namespace {

// Real dialogs on the offscreen platform: the hook records which opened, with the text of their
// entry field, and cancels them.
class StartupChecksTest : public zyl::testing::FrameFixture {
 protected:
  struct OpenedDialog {
    ULONG id;
    std::string entry;
  };

  void SetUp() override {
    FrameFixture::SetUp();
    // The hook holds a pointer to this fixture, so TearDown has to take it out again before the
    // object goes.
    zyl::testing::SetDialogHook([this](HWND dialog, ULONG id) {
      char entry[300] = {};
      // The two dialogs have entry fields with different numbers, and the dialog's own id decides
      // which one is read.
      const ULONG field = id == IDD_SWAP_PATH ? 7605 : 7606;
      WinQueryDlgItemText(dialog, field, sizeof entry, entry);
      opened_.push_back({id, entry});
      // Cancelling from inside the hook lets the modal call return, so the check under test
      // carries on without a user.
      WinDismissDlg(dialog, DID_CANCEL);
    });
    // The process number in the name keeps test programs that run side by side from sharing one
    // profile.
    profile_ = std::filesystem::temp_directory_path() /
               ("zyl-startup-" + std::to_string(::getpid()) + ".ini");
    // The profile is opened with the anchor of the base fixture, so the base SetUp has to come
    // first.
    hini = PrfOpenProfile(anchor_, profile_.c_str());
  }
  void TearDown() override {
    // The profile is closed before its file is removed, and the base fixture, which owns the
    // anchor, is taken down last.
    PrfCloseProfile(hini);
    hini = NULLHANDLE;
    std::filesystem::remove(profile_);
    zyl::testing::SetDialogHook(nullptr);
    FrameFixture::TearDown();
  }

  static std::string SavedSwapDirectory() {
    char saved[64] = {};
    PrfQueryProfileString(hini, "Zyloran", "Swapfile", "", saved, sizeof saved);
    return saved;
  }

  static void SetSwapDirectory(const char* directory) {
    // The whole field is cleared and the copy stops one byte short, so a text that fills the field
    // still ends in a zero.
    std::memset(SWAPFILE, 0, sizeof SWAPFILE);
    std::strncpy(reinterpret_cast<char*>(SWAPFILE), directory, sizeof SWAPFILE - 1);
  }
  static std::string SwapFile() { return reinterpret_cast<const char*>(SWAPFILE); }
  // Drive number and directory are joined into one text, so a check that came back to the right
  // directory on the wrong drive would be noticed too.
  static std::string CurrentDirectory() {
    ULONG drive = 0;
    ULONG map = 0;
    DosQueryCurrentDisk(&drive, &map);
    BYTE dir[256] = {};
    ULONG length = sizeof dir;
    DosQueryCurrentDir(drive, dir, &length);
    return std::to_string(drive) + ":" + reinterpret_cast<const char*>(dir);
  }

  std::vector<OpenedDialog> opened_;
  std::filesystem::path profile_;
  zyl::testing::FakeHost host_;
};

struct DriveRow {
  const char* name;
  const char* argument;
  SHORT drive;
};
// The number is the letter's place in the alphabet, in either case: E is 5 and L is 12. Anything
// after the first character is ignored, so "Dx:\" counts as D, which is 4.
constexpr DriveRow kDriveRows[] = {
    {"UpperE", "E", 5}, {"LowerE", "e", 5},  {"C", "C", 3},
    {"L", "L", 12},     {"LowerL", "l", 12}, {"OnlyFirstCounts", "Dx:\\", 4},
};

class DriveArgumentTest : public StartupChecksTest,
                          public ::testing::WithParamInterface<DriveRow> {};

TEST_P(DriveArgumentTest, LetterGivesTheHighestDrive) {
  // argv needs characters that may be written to, so the constant from the table is copied into a
  // string that outlives the call.
  std::string argument = GetParam().argument;
  char program[] = "zyloran";
  char* argv[] = {program, argument.data(), nullptr};
  ReadDriveArgument(2, argv);
  EXPECT_EQ(HighDriveLetter, GetParam().drive);
  EXPECT_TRUE(opened_.empty());
}

INSTANTIATE_TEST_SUITE_P(Letters, DriveArgumentTest, ::testing::ValuesIn(kDriveRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrongDriveRow {
  const char* name;
  const char* argument;
  const char* kept;  // OrigDriveLetter, cut to its 9 characters
};
// The range runs from C to L, so M and b fall just outside it at either end. The 28 letters of the
// last row are cut to nine, and the empty argument counts as wrong, not as absent.
constexpr WrongDriveRow kWrongDriveRows[] = {
    {"Digit", "1", "1"},
    {"PastL", "M", "M"},
    {"BeforeC", "b", "b"},
    {"Empty", "", ""},
    {"LongerThanNine", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "ZZZZZZZZZ"},
};

class WrongDriveArgumentTest : public StartupChecksTest,
                               public ::testing::WithParamInterface<WrongDriveRow> {};

TEST_P(WrongDriveArgumentTest, AnythingElseAsksWithTheArgumentShown) {
  std::string argument = GetParam().argument;
  char program[] = "zyloran";
  char* argv[] = {program, argument.data(), nullptr};
  ReadDriveArgument(2, argv);
  EXPECT_STREQ(reinterpret_cast<const char*>(OrigDriveLetter), GetParam().kept);
  // A fatal check, because the lines below read the first recorded dialog.
  ASSERT_EQ(opened_.size(), 1U);
  EXPECT_EQ(opened_[0].id, IDD_MAX_DRIVE);
  // The entry takes one character, so the nine letters kept show as a single Z. For the empty
  // argument, substr gives an empty text.
  EXPECT_EQ(opened_[0].entry, std::string(GetParam().kept).substr(0, 1));
  EXPECT_EQ(HighDriveLetter, 3) << "a cancelled dialog keeps drive C";
}

INSTANTIATE_TEST_SUITE_P(Arguments, WrongDriveArgumentTest, ::testing::ValuesIn(kWrongDriveRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupChecksTest, NoArgumentKeepsDriveC) {
  char program[] = "zyloran";
  char* argv[] = {program, nullptr};
  ReadDriveArgument(1, argv);
  EXPECT_EQ(HighDriveLetter, 3);
  EXPECT_TRUE(opened_.empty());
}

struct SwapRow {
  const char* name;
  const char* directory;        // SWAPFILE as the profile gives it
  const char* swapFileOnDrive;  // where SWAPPER.DAT lies under drive C, or nullptr
  const char* swapFile;         // SWAPFILE afterwards
  bool asks;
};
// The name is added with a backslash unless the directory already ends in one. Sixteen characters,
// the backslash and the 11 of SWAPPER.DAT make 28, the most the field holds before its final zero;
// seventeen would make 29. The seventeen-character row does have its file on the drive, so its
// length is the sole ground for refusal.
constexpr SwapRow kSwapRows[] = {
    {"Directory", "C:\\os2\\system", "OS2/SYSTEM/SWAPPER.DAT", "C:\\os2\\system\\SWAPPER.DAT",
     false},
    {"DriveRoot", "C:\\", "SWAPPER.DAT", "C:\\SWAPPER.DAT", false},
    {"SixteenCharactersFit", "C:\\ABCDEFGHIJKLM", "ABCDEFGHIJKLM/SWAPPER.DAT",
     "C:\\ABCDEFGHIJKLM\\SWAPPER.DAT", false},
    {"DirectoryWithoutSwapFile", "C:\\EMPTY", nullptr, "C:\\EMPTY\\SWAPPER.DAT", true},
    {"MissingDirectory", "C:\\NOWHERE", nullptr, "C:\\NOWHERE\\SWAPPER.DAT", true},
    // Too long to take the name: refused, and left as it is.
    {"SeventeenCharactersRefused", "C:\\ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN/SWAPPER.DAT",
     "C:\\ABCDEFGHIJKLMN", true},
};

class SwapCheckTest : public StartupChecksTest, public ::testing::WithParamInterface<SwapRow> {};

TEST_P(SwapCheckTest, SwapFileNameCompletedAndCurrentDirectoryKept) {
  const SwapRow& row = GetParam();
  host_.MakeDirectory("EMPTY");
  host_.MakeDirectory("HOME/USER");
  if (row.swapFileOnDrive != nullptr) {
    host_.MakeFile(row.swapFileOnDrive, 4096);
  }
  // The current directory is one that no row names, so a check that moved to the swap directory
  // and did not come back would be seen.
  ASSERT_EQ(DosSetCurrentDir("C:\\HOME\\USER"), NO_ERROR);
  const std::string before = CurrentDirectory();
  SetSwapDirectory(row.directory);

  CheckSwapFile();

  // A directory without the file still gets the name added before the dialog asks; just the one
  // that is too long stays bare.
  EXPECT_EQ(SwapFile(), row.swapFile);
  // The directory is saved in the refused rows as well, since the check does not wait for a valid
  // answer.
  EXPECT_EQ(SavedSwapDirectory(), row.directory) << "the directory is saved, not the file";
  EXPECT_EQ(CurrentDirectory(), before);
  ASSERT_EQ(opened_.size(), row.asks ? 1U : 0U);
  if (row.asks) {
    EXPECT_EQ(opened_[0].id, IDD_SWAP_PATH);
    EXPECT_EQ(opened_[0].entry, row.directory);
    EXPECT_STREQ(reinterpret_cast<const char*>(OrigSwapFilePath), row.directory);
  }
}

INSTANTIATE_TEST_SUITE_P(Directories, SwapCheckTest, ::testing::ValuesIn(kSwapRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest directory the field holds (28 characters) is refused and never overrun.
TEST_F(StartupChecksTest, FullFieldIsNeverWrittenBeyond) {
  // Three characters for the drive and 25 letters make 28. The swap file is really there, so the
  // refusal can only come from the length, and the last byte of the field must still be the
  // closing zero.
  const std::string directory = "C:\\" + std::string(25, 'A');
  host_.MakeFile(std::string(25, 'A') + "/SWAPPER.DAT", 1);
  SetSwapDirectory(directory.c_str());
  CheckSwapFile();
  EXPECT_EQ(SwapFile(), directory);
  EXPECT_EQ(SWAPFILE[kSwapFileSize - 1], '\0');
  EXPECT_EQ(opened_.size(), 1U);
}

}  // namespace
