/*
 * Checks how DOS-style path calls map onto host files: queries by path, current disk and
 * directories, and searches along a list. A shared fixture builds a temporary tree, maps it as
 * drive D: and points the /proc root at a fake meminfo, from which the size of the swap file on C:
 * is worked out. Current directories live in the layer, not in the host process, so they are reset
 * around each test and the host's own directory must stay unchanged. Tables of rows drive the
 * parameterized tests; the others walk through sequences of calls where each step depends on the
 * one before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/dos.h"
#include "platform/testing/dos_seams.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr QWORD kKiB = 1024;

// Drive D: is a small tree of our own; the /proc root holds the swap figures.
class DrivePaths : public testing::Test {
 protected:
  // The files come before the seams that point at them. File.TXT holds 5 bytes and the real
  // SWAPPER.DAT 4, so the two can be told apart from each other and from the computed swap size.
  void SetUp() override {
    fs::create_directories(Disk() / "Data" / "Sub");
    fs::create_directories(Disk() / "SWAP");
    fs::create_directories(base_ / "proc");
    std::ofstream(Disk() / "Data" / "Sub" / "File.TXT") << "12345";
    std::ofstream(Disk() / "SWAP" / "SWAPPER.DAT") << "swap";
    // 8 GiB of swap with 2 GiB free, in kB, leaves 6 GiB in use, which the swap file rows of
    // kPathRows expect.
    WriteSwap(8 * kKiB * kKiB, 2 * kKiB * kKiB);
    zyl::testing::SetDriveMap("D=" + Disk().string());
    zyl::testing::SetProcRoot((base_ / "proc").string());
    zyl::testing::ResetCurrentDirectories();
    // Kept so that TearDown can show that DosSetCurrentDir did not move the host process along
    // with the emulated drive.
    workingDirectory_ = fs::current_path();
  }
  // The seams are process-wide, so they are cleared here; otherwise the next test would see a
  // drive map into a deleted directory.
  void TearDown() override {
    EXPECT_EQ(fs::current_path(), workingDirectory_) << "the process's directory was changed";
    zyl::testing::ResetCurrentDirectories();
    zyl::testing::SetDriveMap("");
    zyl::testing::SetProcRoot("");
  }
  fs::path Disk() const { return base_ / "disk"; }
  // Opening the stream truncates the file, so a later call replaces the figures from SetUp. The
  // temporary stream closes at the end of the statement, which puts the text on disk before any
  // query reads it.
  void WriteSwap(QWORD totalKb, QWORD freeKb) {
    std::ofstream(base_ / "proc" / "meminfo")
        << "MemTotal: 16000 kB\nMemAvailable: 6000 kB\nSwapTotal: " << totalKb
        << " kB\nSwapFree: " << freeKb << " kB\n";
  }
  // Drive 0 means the current drive, 3 is C: and 4 is D:. The result carries neither the drive nor
  // a leading backslash, so a root comes back as an empty string.
  static std::string CurrentDir(ULONG drive) {
    BYTE buffer[256] = {};
    ULONG size = sizeof buffer;
    EXPECT_EQ(DosQueryCurrentDir(drive, buffer, &size), NO_ERROR);
    return reinterpret_cast<const char*>(buffer);
  }
  static APIRET SizeOf(const std::string& path, QWORD& size) {
    FILESTATUS status{};
    // A preset that no row expects: a query that reports success without filling in the size fails
    // the comparison instead of passing as zero.
    status.cbFile = 0xBAD;
    const APIRET rc = DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status);
    size = status.cbFile;
    return rc;
  }
  // The size is what the call is told, not what the buffer has, so a test can claim a smaller
  // buffer. It must not exceed 128, the real length.
  static std::string Search(ULONG flag, const std::string& list, const char* name, APIRET& rc,
                            ULONG size = 128) {
    BYTE buffer[128] = {};
    rc = DosSearchPath(flag, list.c_str(), name, buffer, size);
    return reinterpret_cast<const char*>(buffer);
  }

  zyl::testing::TempDir temp_;
  // Bound to temp_'s path, so it has to stay declared after temp_: members are initialized in
  // order of declaration.
  const fs::path& base_ = temp_.path();
  fs::path workingDirectory_;
};

// One path with its expected result; size is compared only when rc is NO_ERROR.
struct PathRow {
  const char* name;
  const char* path;  // a leading '@' stands for drive D's host directory
  APIRET rc;
  QWORD size;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const PathRow& row, std::ostream* os) { *os << row.name; }

class PathInfo : public DrivePaths, public testing::WithParamInterface<PathRow> {};

TEST_P(PathInfo, NamesTheFileOfTheDriveWithoutRegardToCase) {
  std::string path = GetParam().path;
  // The temporary directory is known only at run time, so the static table cannot spell it;
  // "@/Data" becomes the disk directory followed by "/Data".
  if (path.starts_with('@')) path = Disk().string() + path.substr(1);
  QWORD size = 0;
  EXPECT_EQ(SizeOf(path, size), GetParam().rc);
  if (GetParam().rc == NO_ERROR) {
    EXPECT_EQ(size, GetParam().size);
  }
}

// Drive paths ignore case, while host paths keep the host's rules. E: is unmapped and so not
// ready, unlike a missing file on D:. The swap file is computed on C: alone: a SWAPPER.DAT on D:
// is an ordinary file and reports its 4 bytes.
const PathRow kPathRows[] = {
    {"Backslashes", "D:\\Data\\Sub\\File.TXT", NO_ERROR, 5},
    {"OtherCase", "d:\\DATA\\sub\\file.txt", NO_ERROR, 5},
    {"Slashes", "D:/Data/Sub/File.TXT", NO_ERROR, 5},
    {"DotsAndDoubleSeparators", "D:\\Data\\.\\Sub\\..\\Sub\\\\File.TXT", NO_ERROR, 5},
    {"DotDotStopsAtTheRoot", "D:\\..\\..\\Data\\Sub\\File.TXT", NO_ERROR, 5},
    {"HostPathAsItIs", "@/Data/Sub/File.TXT", NO_ERROR, 5},
    {"HostPathIsCaseSensitive", "@/data/sub/file.txt", ERROR_FILE_NOT_FOUND, 0},
    {"MissingFile", "D:\\Data\\Sub\\Nothing.TXT", ERROR_FILE_NOT_FOUND, 0},
    {"MissingDirectory", "D:\\Nothing\\File.TXT", ERROR_FILE_NOT_FOUND, 0},
    {"DriveNotReady", "E:\\File.TXT", ERROR_NOT_READY, 0},
    {"SwapFile", "C:\\OS2\\SYSTEM\\SWAPPER.DAT", NO_ERROR, 6 * kKiB* kKiB* kKiB},
    {"SwapFileAsTheProfileSpellsIt", "C:\\os2\\system\\SWAPPER.DAT", NO_ERROR,
     6 * kKiB* kKiB* kKiB},
    {"SwapFileWithSlashes", "c:/os2/system/swapper.dat", NO_ERROR, 6 * kKiB* kKiB* kKiB},
    {"OtherFileOfTheSystemDirectory", "C:\\OS2\\SYSTEM\\CONFIG.SYS", ERROR_FILE_NOT_FOUND, 0},
    {"SwapFileOnlyOnC", "D:\\OS2\\SYSTEM\\SWAPPER.DAT", ERROR_FILE_NOT_FOUND, 0},
    {"RealSwapFileElsewhere", "D:\\SWAP\\SWAPPER.DAT", NO_ERROR, 4},
};

// The row's name becomes part of the test's name, so it must be unique in the table and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Paths, PathInfo, testing::ValuesIn(kPathRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Input figures are in kB, as in meminfo; the expected size is in bytes.
struct SwapRow {
  const char* name;
  QWORD totalKb;
  QWORD freeKb;
  QWORD size;
};

void PrintTo(const SwapRow& row, std::ostream* os) { *os << row.name; }

class SwapFileSize : public DrivePaths, public testing::WithParamInterface<SwapRow> {};

TEST_P(SwapFileSize, IsTheSwapInUse) {
  WriteSwap(GetParam().totalKb, GetParam().freeKb);
  QWORD size = 0;
  ASSERT_EQ(SizeOf("C:\\OS2\\SYSTEM\\SWAPPER.DAT", size), NO_ERROR);
  EXPECT_EQ(size, GetParam().size);
}

// Size is total less free, times 1024: 4000 - 1000 kB gives 3,072,000 bytes. The last row gives 15
// GiB, which would be cut short in a 32-bit size.
const SwapRow kSwapRows[] = {
    {"PartlyUsed", 4000, 1000, 3000 * kKiB},
    {"NoSwap", 0, 0, 0},
    {"Unused", 4000, 4000, 0},
    {"MoreThanFourGiB", 16 * kKiB* kKiB, 1 * kKiB* kKiB, 15 * kKiB* kKiB* kKiB},
};

INSTANTIATE_TEST_SUITE_P(MemInfo, SwapFileSize, testing::ValuesIn(kSwapRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Without meminfo there is no size to report, and the 777 set beforehand must survive the failure.
// The second query names a real file, so its failure comes from the 12-byte length.
TEST_F(DrivePaths, UnreadableSwapFiguresFailTheQueryAndKeepTheBuffer) {
  fs::remove(base_ / "proc" / "meminfo");
  FILESTATUS status{};
  status.cbFile = 777;
  EXPECT_NE(DosQueryPathInfo("C:\\OS2\\SYSTEM\\SWAPPER.DAT", FIL_STANDARD, &status, sizeof status),
            NO_ERROR);
  EXPECT_EQ(status.cbFile, 777U);
  EXPECT_EQ(DosQueryPathInfo("D:\\SWAP\\SWAPPER.DAT", FIL_STANDARD, &status, 12),
            ERROR_BUFFER_OVERFLOW);
}

TEST_F(DrivePaths, StartsAtTheRootOfC) {
  ULONG drive = 0;
  ULONG logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&drive, &logical), NO_ERROR);
  EXPECT_EQ(drive, 3U);
  // One bit per drive with A: as bit 0, so bits 2 and 3 are C: and D:. C: is present although the
  // drive map names only D:.
  EXPECT_EQ(logical, 0b1100U);
  EXPECT_EQ(CurrentDir(0), "");
  EXPECT_EQ(CurrentDir(4), "");
}

TEST_F(DrivePaths, SettingADirectoryKeepsTheCurrentDrive) {
  ASSERT_EQ(DosSetCurrentDir("d:\\data\\SUB"), NO_ERROR);
  EXPECT_EQ(CurrentDir(4), "Data\\Sub") << "the host's spelling";
  EXPECT_EQ(CurrentDir(0), "");
  ULONG drive = 0;
  ULONG logical = 0;
  DosQueryCurrentDisk(&drive, &logical);
  EXPECT_EQ(drive, 3U);
}

// Each drive has its own current directory. The two relative changes build on each other, and
// "D:File.TXT", with no backslash after the colon, starts from D:'s directory rather than its
// root.
TEST_F(DrivePaths, RelativePathsFollowTheCurrentDirectories) {
  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir("Data"), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir("Sub"), NO_ERROR);
  EXPECT_EQ(CurrentDir(0), "Data\\Sub");

  QWORD size = 0;
  EXPECT_EQ(SizeOf("File.TXT", size), NO_ERROR);
  EXPECT_EQ(SizeOf("..\\Sub\\file.txt", size), NO_ERROR);
  EXPECT_EQ(SizeOf("\\Data\\Sub\\File.TXT", size), NO_ERROR);
  EXPECT_EQ(SizeOf("D:File.TXT", size), NO_ERROR);
  EXPECT_EQ(SizeOf("C:File.TXT", size), ERROR_FILE_NOT_FOUND) << "C: is still at its root";

  ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
  EXPECT_EQ(CurrentDir(0), "");
}

// C: is not in the drive map, yet OS2\SYSTEM can be entered and queried. The lower-case request is
// reported back in upper case, and the failed change afterwards leaves the directory as it was.
TEST_F(DrivePaths, SystemDirectoryExistsWhateverTheHostHas) {
  ASSERT_EQ(DosSetCurrentDir("C:\\os2\\system"), NO_ERROR);
  EXPECT_EQ(CurrentDir(3), "OS2\\SYSTEM");
  FILESTATUS status{};
  ASSERT_EQ(DosQueryPathInfo("C:\\OS2\\SYSTEM", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_NE(status.attrFile & 0x10U, 0U) << "a directory";
  EXPECT_EQ(DosSetCurrentDir("C:\\OS2\\NOSUCH"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CurrentDir(3), "OS2\\SYSTEM");
}

// Starts from a directory other than the root, so that a failure which reset D: would show in the
// final checks.
TEST_F(DrivePaths, FailedChangesLeaveEverythingAsItWas) {
  ASSERT_EQ(DosSetCurrentDir("D:\\Data"), NO_ERROR);
  EXPECT_EQ(DosSetCurrentDir("D:\\Nothing"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir("D:\\Data\\Sub\\File.TXT"), ERROR_PATH_NOT_FOUND) << "a file";
  EXPECT_NE(DosSetCurrentDir("E:\\"), NO_ERROR);
  EXPECT_NE(DosSetCurrentDir(""), NO_ERROR);
  // Valid numbers run from 1 for A: to 26 for Z:. Drive 5 is in range but unmapped, while 0 and 27
  // lie just outside.
  EXPECT_EQ(DosSetDefaultDisk(5), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(0), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetDefaultDisk(27), ERROR_INVALID_DRIVE);
  EXPECT_EQ(CurrentDir(4), "Data");
  EXPECT_EQ(CurrentDir(0), "");
}

TEST_F(DrivePaths, CurrentDirectoryTooLongForTheBufferSaysHowLongItIs) {
  ASSERT_EQ(DosSetCurrentDir("D:\\Data\\Sub"), NO_ERROR);
  BYTE buffer[4] = {'#', '#', '#', '#'};
  ULONG size = sizeof buffer;
  EXPECT_EQ(DosQueryCurrentDir(4, buffer, &size), ERROR_BUFFER_OVERFLOW);
  // "Data\Sub" is 8 characters and the terminating zero makes 9. The buffer must not receive a
  // partial name.
  EXPECT_EQ(size, 9U);
  EXPECT_EQ(buffer[0], '#');
  // An unmapped letter is not ready, whereas 30 is no drive letter at all; the two errors differ.
  EXPECT_EQ(DosQueryCurrentDir(5, buffer, &size), ERROR_NOT_READY);
  EXPECT_EQ(DosQueryCurrentDir(30, buffer, &size), ERROR_INVALID_DRIVE);
}

// flag says whether the current directory is searched before list, whose directories are separated
// by semicolons. found is compared only on success.
struct SearchRow {
  const char* name;
  ULONG flag;
  const char* list;
  const char* file;
  APIRET rc;
  const char* found;
};

void PrintTo(const SearchRow& row, std::ostream* os) { *os << row.name; }

// The current directory is D:\Data\Sub on drive D.
class SearchPath : public DrivePaths, public testing::WithParamInterface<SearchRow> {
 protected:
  void SetUp() override {
    // The base goes first because it maps D: and resets the directories, which would undo the
    // changes below.
    DrivePaths::SetUp();
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("D:\\Data\\Sub"), NO_ERROR);
  }
};

TEST_P(SearchPath, LooksInTheCurrentDirectoryThenAlongTheList) {
  const SearchRow& row = GetParam();
  // Starts as a failure, so a result that was not stored cannot pass for NO_ERROR.
  APIRET rc = 1;
  const std::string found = Search(row.flag, row.list, row.file, rc);
  EXPECT_EQ(rc, row.rc);
  if (row.rc == NO_ERROR) {
    EXPECT_EQ(found, row.found);
  }
}

// Missing directories and the empty entry between two semicolons are passed over. The name found
// has the host's spelling, SWAP for "swap", and a trailing backslash in the list is not doubled.
// An unready E: still ends in file not found, and a directory of the wanted name does not count.
const SearchRow kSearchRows[] = {
    {"CurrentDirectory", SEARCH_CUR_DIRECTORY, "", "File.TXT", NO_ERROR, "D:\\Data\\Sub\\File.TXT"},
    {"CurrentDirectoryFirst", SEARCH_CUR_DIRECTORY, "D:\\SWAP", "file.txt", NO_ERROR,
     "D:\\Data\\Sub\\File.TXT"},
    {"CurrentDirectoryOnlyWhenAsked", 0, "", "File.TXT", ERROR_FILE_NOT_FOUND, ""},
    {"SecondDirectoryOfTheList", 0, "D:\\Nowhere;;D:\\swap", "SWAPPER.DAT", NO_ERROR,
     "D:\\SWAP\\SWAPPER.DAT"},
    {"DirectoryEndingInBackslash", 0, "D:\\SWAP\\", "SWAPPER.DAT", NO_ERROR,
     "D:\\SWAP\\SWAPPER.DAT"},
    {"SystemDirectory", SEARCH_CUR_DIRECTORY, "C:\\OS2\\SYSTEM", "SWAPPER.DAT", NO_ERROR,
     "C:\\OS2\\SYSTEM\\SWAPPER.DAT"},
    {"NotThere", SEARCH_CUR_DIRECTORY, "D:\\Data;E:\\", "SWAPPER.DAT", ERROR_FILE_NOT_FOUND, ""},
    {"DirectoryIsNoFile", 0, "D:\\Data", "Sub", ERROR_FILE_NOT_FOUND, ""},
};

INSTANTIATE_TEST_SUITE_P(Lists, SearchPath, testing::ValuesIn(kSearchRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The full name has 20 characters, so 20 bytes leave no room for the terminating zero and 21 just
// fit. TEST_F works on this parameterized fixture as long as the body does not call GetParam.
TEST_F(SearchPath, FullNameThatDoesNotFitOverflows) {
  APIRET rc = 0;
  Search(SEARCH_CUR_DIRECTORY, "", "File.TXT", rc, 20);
  EXPECT_EQ(rc, ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(Search(SEARCH_CUR_DIRECTORY, "", "File.TXT", rc, 21), "D:\\Data\\Sub\\File.TXT");
  EXPECT_EQ(rc, NO_ERROR);
}

}  // namespace
