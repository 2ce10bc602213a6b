// The profile file as others share it: edited while open, written by a second program, linked,
// owned by someone else, with attributes and an ACL, and with leftovers of a killed save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/prf.h"
#include "platform/prf/write_batch.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zyl::prf::WriteBatch;
using zyl::testing::ProfileWriteFault;
using zyl::testing::ReadFile;
using zyl::testing::WriteFile;

struct stat StatOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

std::optional<std::string> Attribute(const fs::path& path, const char* name) {
  char value[256];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

// An access ACL as the kernel stores it: the owner rw, user `named` rw, the group r, mask rw.
std::string AccessAcl(std::uint32_t named) {
  std::string blob;
  const auto put = [&blob](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) blob += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  const auto entry = [&put](std::uint32_t tag, std::uint32_t perm, std::uint32_t id) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  };
  entry(0x01, 6, 0xFFFFFFFF);  // owner
  entry(0x02, 6, named);       // named user
  entry(0x04, 4, 0xFFFFFFFF);  // group
  entry(0x10, 6, 0xFFFFFFFF);  // mask
  entry(0x20, 0, 0xFFFFFFFF);  // others
  return blob;
}

class ProfileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    path_ = temp_.path() / "ZYLORAN.INI";
  }
  void TearDown() override {
    zyl::testing::SetProfileWriteFault(ProfileWriteFault::kNone);
    for (const HINI hini : handles_) PrfCloseProfile(hini);
    zyl::testing::Reset();
  }
  HINI Open(const fs::path& path) {
    const HINI hini = PrfOpenProfile(1, path.c_str());
    EXPECT_NE(hini, NULLHANDLE) << path;
    handles_.push_back(hini);
    return hini;
  }
  HINI Open() { return Open(path_); }
  static BOOL Write(HINI hini, const char* key, const char* value) {
    return PrfWriteProfileString(hini, "Zyloran", key, value);
  }
  std::vector<std::string> Directory() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  zyl::testing::TempDir temp_;
  fs::path path_;
  std::vector<HINI> handles_;
};

// What someone else does to the file while the program holds it open, and the file after the
// program then writes "CurPlanet" 150.
struct ForeignEditRow {
  const char* name;
  std::string edited;  // the whole file after the edit
  std::string afterWrite;
};

void PrintTo(const ForeignEditRow& row, std::ostream* os) { *os << row.name; }

const ForeignEditRow kForeignEditRows[] = {
    {"CommentAndKeyTypedByHand", "[Zyloran]\nCurPlanet=101\n; typed while it ran\nMine = 1\n",
     "[Zyloran]\nCurPlanet=150\n; typed while it ran\nMine = 1\n"},
    {"AnotherProgramsApplication", "[Zyloran]\nCurPlanet=101\n[Other]\nKey=v\n",
     "[Zyloran]\nCurPlanet=150\n[Other]\nKey=v\n"},
    {"KeyBothWroteTakesTheLaterSave", "[Zyloran]\nCurPlanet=120\nXPosition=9\n",
     "[Zyloran]\nCurPlanet=150\nXPosition=9\n"},
    {"SameSizeOtherBytes", "[Zyloran]\nCurPlanet=102\n", "[Zyloran]\nCurPlanet=150\n"},
    {"KeySpeltByAnotherTool", "[Zyloran]\ncurplanet = 120\nStatsOn: 0\n",
     "[Zyloran]\nCurPlanet=150\nStatsOn: 0\n"},
};

class ForeignEdit : public ProfileOnDisk, public testing::WithParamInterface<ForeignEditRow> {};

TEST_P(ForeignEdit, SurvivesTheNextWrite) {
  WriteFile(path_, "[Zyloran]\nCurPlanet=101\n");
  const HINI hini = Open();
  WriteFile(path_, GetParam().edited);

  ASSERT_EQ(Write(hini, "CurPlanet", "150"), TRUE);

  EXPECT_EQ(ReadFile(path_), GetParam().afterWrite);
}

INSTANTIATE_TEST_SUITE_P(Edits, ForeignEdit, testing::ValuesIn(kForeignEditRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileOnDisk, TwoProgramsSavingInTurnKeepEachOthersKeys) {
  const HINI first = Open();
  const HINI second = Open();
  {
    const WriteBatch save;
    Write(first, "XPosition", "1");
    Write(first, "CurPlanet", "110");
    ASSERT_EQ(PrfCommitProfile(first), TRUE);
  }
  {
    const WriteBatch save;
    Write(second, "YPosition", "2");
    Write(second, "CurPlanet", "120");
    ASSERT_EQ(PrfCommitProfile(second), TRUE);
  }
  ASSERT_EQ(PrfWriteProfileString(first, "Zyloran", "YPosition", nullptr), TRUE);

  const std::string text = ReadFile(path_);
  EXPECT_NE(text.find("\nXPosition=1\nCurPlanet=120\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("YPosition"), std::string::npos) << "the erase of the first was lost";
}

TEST_F(ProfileOnDisk, WriteThatChangesNoByteLeavesTheFileAlone) {
  WriteFile(path_, "[Zyloran]\r\nSwapfile=C:\\os2\\system\r\n");
  const HINI hini = Open();
  const struct stat before = StatOf(path_);

  ASSERT_EQ(Write(hini, "Swapfile", "C:\\os2\\system"), TRUE);

  const struct stat after = StatOf(path_);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(ProfileOnDisk, ReplacementKeepsOwnerModeAclAndAttributes) {
  WriteFile(path_, "[Zyloran]\nCurPlanet=101\n");
  const std::string acl = AccessAcl(4243);
  if (setxattr(path_.c_str(), "user.origin", "dotfiles", 8, 0) != 0 ||
      setxattr(path_.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no user attributes or ACL here";
  }
  const bool mayGiveOwners = geteuid() == 0;
  if (mayGiveOwners) {
    ASSERT_EQ(chown(path_.c_str(), 4242, 4242), 0);
  }
  const struct stat before = StatOf(path_);
  const HINI hini = Open();

  ASSERT_EQ(Write(hini, "CurPlanet", "150"), TRUE);

  const struct stat after = StatOf(path_);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Attribute(path_, "user.origin"), "dotfiles");
  EXPECT_EQ(Attribute(path_, "system.posix_acl_access"), acl);
  EXPECT_NE(ReadFile(path_).find("CurPlanet=150"), std::string::npos);
}

// Where a replacement would lose something, the file is written in place: same inode.
struct InPlaceRow {
  const char* name;
  bool hardLink;
  ProfileWriteFault fault;
};

constexpr InPlaceRow kInPlaceRows[] = {
    {"SecondHardLink", true, ProfileWriteFault::kNone},
    {"NoNewFileInTheDirectory", false, ProfileWriteFault::kCreate},
};

class InPlace : public ProfileOnDisk, public testing::WithParamInterface<InPlaceRow> {};

TEST_P(InPlace, WritesTheSameFile) {
  WriteFile(path_, "[Zyloran]\nCurPlanet=101\n");
  const fs::path other = temp_.path() / "dotfiles.ini";
  if (GetParam().hardLink) fs::create_hard_link(path_, other);
  const struct stat before = StatOf(path_);
  const HINI hini = Open();
  zyl::testing::SetProfileWriteFault(GetParam().fault);

  ASSERT_EQ(Write(hini, "CurPlanet", "150"), TRUE);

  EXPECT_EQ(StatOf(path_).st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(path_), "[Zyloran]\nCurPlanet=150\n");
  if (GetParam().hardLink) {
    EXPECT_EQ(ReadFile(other), ReadFile(path_));
  }
  EXPECT_EQ(Directory().size(), GetParam().hardLink ? 2U : 1U);
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlace, testing::ValuesIn(kInPlaceRows),
                         [](const auto& info) { return std::string(info.param.name); });

class FailedInPlace : public ProfileOnDisk,
                      public testing::WithParamInterface<ProfileWriteFault> {};

TEST_P(FailedInPlace, PutsTheOldBytesBack) {
  const std::string before =
      "[Zyloran]\nCurPlanet=101\n; a long line that the new text is shorter than\n";
  WriteFile(path_, before);
  fs::create_hard_link(path_, temp_.path() / "dotfiles.ini");
  const HINI hini = Open();
  zyl::testing::SetProfileWriteFault(GetParam());

  EXPECT_EQ(PrfWriteProfileString(hini, "Zyloran", "CurPlanet", "150"), FALSE);

  EXPECT_EQ(ReadFile(path_), before);
  PRFERRORINFO error{};
  EXPECT_EQ(PrfQueryProfileError(hini, &error), TRUE);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedInPlace,
                         testing::Values(ProfileWriteFault::kWrite, ProfileWriteFault::kFsync,
                                         ProfileWriteFault::kClose),
                         [](const auto& info) {
                           switch (info.param) {
                             case ProfileWriteFault::kWrite:
                               return std::string("WriteFails");
                             case ProfileWriteFault::kFsync:
                               return std::string("SyncFails");
                             default:
                               return std::string("CloseFails");
                           }
                         });

TEST_F(ProfileOnDisk, DanglingLinkGetsItsTargetInTheTargetsDirectory) {
  fs::create_directory(temp_.path() / "dotfiles");
  fs::create_symlink("dotfiles/zyloran.ini", path_);
  const HINI hini = Open();

  ASSERT_EQ(Write(hini, "CurPlanet", "150"), TRUE);

  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_NE(ReadFile(temp_.path() / "dotfiles" / "zyloran.ini").find("CurPlanet=150\n"),
            std::string::npos);
  EXPECT_EQ(Directory().size(), 2U);
}

TEST_F(ProfileOnDisk, OpenRemovesLeftoversOfAKilledSaveThatNobodyHolds) {
  WriteFile(path_, "[Zyloran]\n");
  const fs::path leftover = temp_.path() / ".ZYLORAN.INI.a1B2c3";
  const fs::path held = temp_.path() / ".ZYLORAN.INI.Zz9Yy8";
  const fs::path notOurs = temp_.path() / ".ZYLORAN.INI.old";
  for (const fs::path& file : {leftover, held, notOurs}) WriteFile(file, "[Zyloran]\n");
  const int holder = open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  Open();
  close(holder);

  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(held)) << "a save still running lost its file";
  EXPECT_TRUE(fs::exists(notOurs));
}

}  // namespace
