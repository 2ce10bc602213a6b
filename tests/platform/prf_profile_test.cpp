#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/prf.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zyl::testing::ProfileWriteFault;
using zyl::testing::ReadFile;
using zyl::testing::WriteFile;

class ProfileFile : public testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    path_ = dir_ / "ZYLORAN.INI";
  }
  void TearDown() override {
    zyl::testing::SetProfileWriteFault(ProfileWriteFault::kNone);
    if (hini_ != NULLHANDLE) PrfCloseProfile(hini_);
    zyl::testing::Reset();
  }
  // Keeping the result in hini_ lets TearDown close it; a failed open stores NULLHANDLE, which
  // TearDown skips.
  HINI Open() { return hini_ = PrfOpenProfile(1, path_.c_str()); }
  void Reopen() {
    ASSERT_EQ(PrfCloseProfile(hini_), TRUE);
    ASSERT_NE(Open(), NULLHANDLE);
  }
  // The returned count includes the NUL, so one is taken off: a stored 5 returns 2 and gives a
  // text of length 1. A count of 0 means that nothing was copied and gives empty text.
  std::string Text(const char* key, ULONG size = 50) {
    std::string buffer(size, '#');
    const ULONG copied =
        PrfQueryProfileString(hini_, "Zyloran", key, "<none>", buffer.data(), size);
    return buffer.substr(0, copied == 0 ? 0 : copied - 1);
  }
  std::size_t FilesInDirectory() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  zyl::testing::TempDir temp_;
  // Must be declared after temp_, because members are initialised in the order of their
  // declaration.
  const fs::path& dir_ = temp_.path();
  fs::path path_;
  HINI hini_ = NULLHANDLE;
};

TEST_F(ProfileFile, OpenCreatesAMissingFile) {
  ASSERT_NE(Open(), NULLHANDLE);
  EXPECT_TRUE(fs::is_regular_file(path_));
  EXPECT_EQ(Text("XPosition"), "<none>");
}

TEST_F(ProfileFile, BareNameIsTheFileInTheWorkingDirectoryOfTheOpen) {
  const fs::path started = fs::current_path();
  fs::current_path(dir_);
  hini_ = PrfOpenProfile(1, "ZYLORAN.INI");
  // The directory is put back before the first check that can end the test, and before the write,
  // so the write proves that the bare name was bound to a directory at the open.
  fs::current_path(started);
  ASSERT_NE(hini_, NULLHANDLE);

  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "StatsOn", "1"), TRUE);

  EXPECT_NE(ReadFile(path_).find("StatsOn=1"), std::string::npos);
  EXPECT_FALSE(fs::exists(started / "ZYLORAN.INI"));
}

TEST_F(ProfileFile, OpenFailsWhereNoFileCanBe) {
  fs::create_directory(dir_ / "ZYLORAN.INI");
  EXPECT_EQ(PrfOpenProfile(1, (dir_ / "ZYLORAN.INI").c_str()), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(1, (dir_ / "missing" / "ZYLORAN.INI").c_str()), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(1, ""), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(1, nullptr), NULLHANDLE);
}

// Only a regular file is a profile; anything else in its place is refused at once, with why.
struct NotAFileRow {
  const char* name;
  void (*make)(const fs::path& path);
  const char* reason;
};

constexpr NotAFileRow kNotAFileRows[] = {
    {"NamedPipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
     "Is a named pipe"},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    {"Device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "Is a device"},
    {"Socket",
     [](const fs::path& p) {
       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       // Copying one byte less than the array holds keeps the last byte 0, so the path stays
       // terminated even when it is cut.
       p.string().copy(address.sun_path, sizeof address.sun_path - 1);
       ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
       close(fd);
     },
     "Is a socket"},
};

class ProfileNotAFile : public ProfileFile, public testing::WithParamInterface<NotAFileRow> {};

TEST_P(ProfileNotAFile, IsRefusedAtOnceWithTheReason) {
  GetParam().make(path_);
  // A plain blocking open of a named pipe for reading waits for a writer, so in that row the call
  // would hang the test if it did not find out the kind of file without waiting.
  EXPECT_EQ(Open(), NULLHANDLE);
  PRFERRORINFO error{};
  // There is no profile to ask, so the error of a failed open is fetched with NULLHANDLE.
  ASSERT_EQ(PrfQueryProfileError(NULLHANDLE, &error), TRUE);
  EXPECT_EQ(std::string(error.szFile), path_.string());
  EXPECT_STREQ(error.szReason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileNotAFile, testing::ValuesIn(kNotAFileRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFile, DataComesBackAsTheBytesWrittenAndReadsAsOneNumber) {
  ASSERT_NE(Open(), NULLHANDLE);
  std::array<char, 100> block{};
  std::snprintf(block.data(), block.size(), "%d", 6133);
  ASSERT_EQ(PrfWriteProfileData(hini_, "Zyloran", "StatsType", block.data(), 100), TRUE);
  Reopen();

  std::array<char, 120> read{};
  read.fill('#');
  ULONG length = read.size();
  ASSERT_EQ(PrfQueryProfileData(hini_, "Zyloran", "StatsType", read.data(), &length), TRUE);
  EXPECT_EQ(length, 100U);
  EXPECT_EQ(std::string(read.data(), 100), std::string(block.data(), 100));
  EXPECT_EQ(read[100], '#') << "copied more than was stored";
  EXPECT_NE(ReadFile(path_).find("\n# StatsType: data, 100 bytes\nStatsType=6133\n"),
            std::string::npos)
      << ReadFile(path_);

  length = 0;
  EXPECT_EQ(PrfQueryProfileData(hini_, "Zyloran", "StatsType", nullptr, &length), TRUE);
  EXPECT_EQ(length, 100U) << "the size of the stored data";
  EXPECT_EQ(PrfQueryProfileData(hini_, "Zyloran", "Missing", read.data(), &length), FALSE);
}

TEST_F(ProfileFile, OpenFailsWhenTheTestSaysSo) {
  zyl::testing::FailNextCalls("PrfOpenProfile", 1);
  EXPECT_EQ(Open(), NULLHANDLE);
  EXPECT_NE(Open(), NULLHANDLE);
}

TEST_F(ProfileFile, UnreadableFileDoesNotOpen) {
  WriteFile(path_, "[Zyloran]\nStatsOn=0\n");
  fs::permissions(path_, fs::perms::none);
  // Permissions do not stop a privileged user such as root, and then the test could prove nothing.
  if (std::ifstream(path_).is_open()) GTEST_SKIP() << "this user reads every file";
  EXPECT_EQ(Open(), NULLHANDLE);
}

TEST_F(ProfileFile, TextAndDataComeBackAfterReopening) {
  ASSERT_NE(Open(), NULLHANDLE);
  std::array<char, 100> block{};
  // Filler other than zero stands behind the number's NUL, to show that reading it as text or as a
  // number stops at that NUL.
  block.fill('\xA5');
  std::snprintf(block.data(), block.size(), "%d", 6133);

  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "XPosition", "-40"), TRUE);
  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "Swapfile", "C:\\os2\\system"), TRUE);
  EXPECT_EQ(PrfWriteProfileData(hini_, "Zyloran", "StatsType", block.data(), 100), TRUE);
  Reopen();

  EXPECT_EQ(Text("XPosition"), "-40");
  EXPECT_EQ(Text("Swapfile"), "C:\\os2\\system");
  EXPECT_EQ(Text("StatsType"), "6133");
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "XPosition", 5), -40);
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "StatsType", 6132), 6133);
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "Missing", 6132), 6132);
  EXPECT_NE(ReadFile(path_).find("Swapfile=C:\\os2\\system\n"), std::string::npos);
}

TEST_F(ProfileFile, IntOfATextThatIsNoNumberIsZero) {
  ASSERT_NE(Open(), NULLHANDLE);
  PrfWriteProfileString(hini_, "Zyloran", "StatsOn", "yes");
  // The default of 1 is for a missing key; a key that is there but holds no number gives 0.
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "StatsOn", 1), 0);
}

struct BufferRow {
  const char* name;
  const char* expected;
  ULONG size;
  ULONG returned;
};

void PrintTo(const BufferRow& row, std::ostream* os) { *os << row.name; }

class ProfileStringBuffer : public ProfileFile, public testing::WithParamInterface<BufferRow> {};

TEST_P(ProfileStringBuffer, CopiesNoMoreThanTheBufferHolds) {
  const BufferRow& row = GetParam();
  ASSERT_NE(Open(), NULLHANDLE);
  PrfWriteProfileString(hini_, "Zyloran", "AlarmMessage", "Alarm is ringing!");
  // Eight marker bytes behind the given size catch a write beyond it, and they keep the buffer
  // from being empty in the row of size 0.
  std::string buffer(row.size + 8, '#');

  const ULONG returned =
      PrfQueryProfileString(hini_, "Zyloran", "AlarmMessage", "x", buffer.data(), row.size);

  EXPECT_EQ(returned, row.returned);
  // With size 0 not even a NUL is written, so there is no text to compare.
  if (row.size > 0) {
    EXPECT_STREQ(buffer.c_str(), row.expected);
  }
  EXPECT_EQ(buffer.substr(row.size), std::string(8, '#')) << "written beyond the buffer";
}

const BufferRow kBufferRows[] = {
    {"Roomy", "Alarm is ringing!", 50, 18},
    {"Exact", "Alarm is ringing!", 18, 18},
    {"OneShort", "Alarm is ringing", 17, 17},
    {"Small", "Alar", 5, 5},
    {"OnlyTheNul", "", 1, 1},
    {"None", "", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileStringBuffer, testing::ValuesIn(kBufferRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFile, MissingKeyGivesTheDefault) {
  ASSERT_NE(Open(), NULLHANDLE);
  char buffer[8] = "#######";
  // The default is cut like a stored value: 7 characters and the NUL fill the 8 bytes.
  EXPECT_EQ(PrfQueryProfileString(hini_, "Zyloran", "Swapfile", "C:\\os2\\system", buffer, 8), 8U);
  EXPECT_STREQ(buffer, "C:\\os2\\");
  EXPECT_EQ(PrfQueryProfileString(hini_, "Zyloran", "Swapfile", nullptr, buffer, 8), 0U);
}

TEST_F(ProfileFile, DeadHandlesFailAndTouchNothing) {
  ASSERT_NE(Open(), NULLHANDLE);
  PrfWriteProfileString(hini_, "Zyloran", "StatsOn", "1");
  const std::string before = ReadFile(path_);
  const HINI closed = hini_;
  ASSERT_EQ(PrfCloseProfile(closed), TRUE);
  hini_ = NULLHANDLE;

  for (const HINI dead : {NULLHANDLE, closed}) {
    char buffer[8] = "#######";
    EXPECT_EQ(PrfWriteProfileString(dead, "Zyloran", "StatsOn", "0"), FALSE);
    EXPECT_EQ(PrfWriteProfileData(dead, "Zyloran", "StatsOn", "0", 2), FALSE);
    EXPECT_EQ(PrfQueryProfileString(dead, "Zyloran", "StatsOn", "d", buffer, 8), 0U);
    EXPECT_STREQ(buffer, "#######");
    // A dead handle gives 0 and not the default of 7, unlike a missing key.
    EXPECT_EQ(PrfQueryProfileInt(dead, "Zyloran", "StatsOn", 7), 0);
    EXPECT_EQ(PrfCloseProfile(dead), FALSE);
  }
  EXPECT_EQ(ReadFile(path_), before);
  // The new handle must differ from the old one, so that a stale copy of it cannot reach the new
  // profile.
  EXPECT_NE(Open(), closed) << "a closed handle came back to life";
}

TEST_F(ProfileFile, FailedCloseKeepsTheProfileOpen) {
  ASSERT_NE(Open(), NULLHANDLE);
  zyl::testing::FailNextCalls("PrfCloseProfile", 1);
  EXPECT_EQ(PrfCloseProfile(hini_), FALSE);
  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "StatsOn", "1"), TRUE);
}

TEST_F(ProfileFile, NullValueRemovesTheKeyAndNullKeyTheApplication) {
  ASSERT_NE(Open(), NULLHANDLE);
  PrfWriteProfileString(hini_, "Zyloran", "A", "1");
  PrfWriteProfileString(hini_, "Zyloran", "B", "2");
  PrfWriteProfileString(hini_, "Other", "C", "3");

  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "A", nullptr), TRUE);
  EXPECT_EQ(PrfWriteProfileData(hini_, "Other", nullptr, nullptr, 0), TRUE);
  Reopen();

  EXPECT_EQ(Text("A"), "<none>");
  EXPECT_EQ(Text("B"), "2");
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Other", "C", -1), -1);
}

TEST_F(ProfileFile, HandEditedDamagedFileStillOpens) {
  // The text mixes a line without an equals sign, a repeated key, a very long value and a last
  // line without a line break. The later CurPlanet wins, and AlarmMessage asked for with 40 bytes
  // gives 39 characters and the NUL.
  WriteFile(path_,
            "[Zyloran]\nStatsOn=0\ngarbage \x01\x02\nCurPlanet=120\nCurPlanet=130\n"
            "AlarmMessage=" +
                std::string(5000, 'r') + "\nPlanetTimer=25");
  ASSERT_NE(Open(), NULLHANDLE);
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "StatsOn", 1), 0);
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "CurPlanet", 107), 130);
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "PlanetTimer", 500), 25);
  EXPECT_EQ(Text("AlarmMessage", 40), std::string(39, 'r'));
}

class ProfileWriteFailure : public ProfileFile,
                            public testing::WithParamInterface<ProfileWriteFault> {};

TEST_P(ProfileWriteFailure, InterruptedWriteLeavesTheOldProfileWhole) {
  ASSERT_NE(Open(), NULLHANDLE);
  PrfWriteProfileString(hini_, "Zyloran", "XPosition", "5");
  PrfWriteProfileString(hini_, "Zyloran", "AlarmMessage", "Alarm is ringing!");
  const std::string before = ReadFile(path_);

  // The fault stays on for both writes, which cover changing a key and adding one. A refused write
  // must leave no trace in the open profile either, which the queries below check.
  zyl::testing::SetProfileWriteFault(GetParam());
  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "XPosition", "900"), FALSE);
  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "NewKey", "1"), FALSE);

  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_EQ(FilesInDirectory(), 1U) << "a temporary file was left behind";
  EXPECT_EQ(Text("XPosition"), "5");
  EXPECT_EQ(Text("NewKey"), "<none>");

  zyl::testing::SetProfileWriteFault(ProfileWriteFault::kNone);
  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "XPosition", "900"), TRUE);
  Reopen();
  EXPECT_EQ(Text("XPosition"), "900");
  EXPECT_EQ(Text("AlarmMessage"), "Alarm is ringing!");
}

INSTANTIATE_TEST_SUITE_P(Faults, ProfileWriteFailure,
                         testing::Values(ProfileWriteFault::kWrite, ProfileWriteFault::kRename),
                         [](const auto& info) {
                           return info.param == ProfileWriteFault::kWrite ? "Write" : "Rename";
                         });

TEST_F(ProfileFile, ReadOnlyProfileRefusesWritesSilently) {
  WriteFile(path_, "[Zyloran]\nStatsOn=1\n");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read);
  // A file that can be read but not written still opens; the refusal comes with the write.
  ASSERT_NE(Open(), NULLHANDLE);

  EXPECT_EQ(PrfWriteProfileString(hini_, "Zyloran", "StatsOn", "0"), FALSE);

  EXPECT_EQ(ReadFile(path_), "[Zyloran]\nStatsOn=1\n");
  EXPECT_EQ(PrfQueryProfileInt(hini_, "Zyloran", "StatsOn", 7), 1);
}

TEST_F(ProfileFile, ReplacedFileKeepsItsPermissionsAndItsLink) {
  const fs::path target = dir_ / "real.ini";
  WriteFile(target, "");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, path_);
  ASSERT_NE(Open(), NULLHANDLE);

  // Renaming a new file over the link would turn it into a plain file, and renaming one over the
  // target would give it fresh permissions, so the write has to follow the link and carry the
  // permissions over.
  ASSERT_EQ(PrfWriteProfileString(hini_, "Zyloran", "StatsOn", "1"), TRUE);

  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_NE(ReadFile(target).find("StatsOn=1"), std::string::npos);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
