#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prf.h"
#include "platform/prf/write_batch.h"
#include "platform/testing/dos_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zyl::prf::WriteBatch;
using zyl::testing::ProfileWriteFault;
using zyl::testing::ReadFile;

// The line break is part of the search so that a longer value does not match: CurPlanet=10 is not
// found in a file that holds CurPlanet=102.
bool Holds(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

class ProfileBatch : public testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    path_ = temp_.path() / "ZYLORAN.INI";
    std::ofstream(path_) << "[Zyloran]\nCurPlanet=101\n";
    hini_ = PrfOpenProfile(1, path_.c_str());
    ASSERT_NE(hini_, NULLHANDLE);
  }
  void TearDown() override {
    // The fault is cleared before the close, so that one left behind by a failed check cannot
    // disturb the closing or the next test.
    zyl::testing::SetProfileWriteFault(ProfileWriteFault::kNone);
    if (hini_ != NULLHANDLE) PrfCloseProfile(hini_);
    zyl::testing::Reset();
  }
  BOOL Write(const char* key, const char* value) {
    return PrfWriteProfileString(hini_, "Zyloran", key, value);
  }
  // The default of -1 stands for a missing key, which no number stored by these tests equals.
  LONG Number(const char* key) { return PrfQueryProfileInt(hini_, "Zyloran", key, -1); }
  std::size_t FilesInDirectory() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(temp_.path()), {}));
  }

  zyl::testing::TempDir temp_;
  fs::path path_;
  HINI hini_ = NULLHANDLE;
};

TEST_F(ProfileBatch, WritesInsideABatchReachTheFileTogetherWhenItEnds) {
  const std::string before = ReadFile(path_);
  {
    const WriteBatch batch;
    EXPECT_EQ(Write("CurPlanet", "102"), TRUE);
    EXPECT_EQ(ReadFile(path_), before);
    EXPECT_EQ(Write("XPosition", "5"), TRUE);
    // The length of 2 takes in the NUL, so the data counts as text and lands in the file as plain
    // StatsOn=1.
    EXPECT_EQ(PrfWriteProfileData(hini_, "Zyloran", "StatsOn", "1", 2), TRUE);
    EXPECT_EQ(ReadFile(path_), before);
    EXPECT_EQ(Number("CurPlanet"), 102) << "a query inside the batch sees its writes";
  }
  const std::string after = ReadFile(path_);
  EXPECT_TRUE(Holds(after, "CurPlanet=102"));
  EXPECT_TRUE(Holds(after, "XPosition=5"));
  EXPECT_TRUE(Holds(after, "StatsOn=1"));
  EXPECT_EQ(FilesInDirectory(), 1U) << "a temporary file was left behind";
}

TEST_F(ProfileBatch, OnlyTheOutermostBatchWritesTheFile) {
  const std::string before = ReadFile(path_);
  {
    const WriteBatch outer;
    {
      const WriteBatch inner;
      Write("CurPlanet", "150");
    }
    // The inner batch has ended here, but the outer one still lives, so the write must stay
    // pending.
    EXPECT_EQ(ReadFile(path_), before);
  }
  EXPECT_TRUE(Holds(ReadFile(path_), "CurPlanet=150"));
}

TEST_F(ProfileBatch, WritesOutsideABatchReplaceTheFileAtOnce) {
  { const WriteBatch finished; }
  // A batch has begun and ended without a write before this; it must not leave the holding back
  // switched on.
  EXPECT_EQ(Write("CurPlanet", "103"), TRUE);
  EXPECT_TRUE(Holds(ReadFile(path_), "CurPlanet=103"));
}

// A batch whose file cannot take it, at any step of the landing, is refused to the save that
// asks, leaves the file whole and keeps nothing for later: the open profile is again what the
// file holds, no temporary stays, and the close writes nothing.
struct FailedBatchRow {
  const char* name;
  void (*breakIt)(const fs::path& file);  // or nullptr
  const char* reason;
  ProfileWriteFault fault;
  bool oldFileStays;  // false where the failure comes once the new file is in place
};

void MakeReadOnly(const fs::path& file) { fs::permissions(file, fs::perms::owner_read); }
void RemoveDirectory(const fs::path& file) { fs::remove_all(file.parent_path()); }

constexpr FailedBatchRow kFailedBatchRows[] = {
    {"ReadOnlyFile", MakeReadOnly, "Permission denied", ProfileWriteFault::kNone, true},
    {"DirectoryGone", RemoveDirectory, "No such file or directory", ProfileWriteFault::kNone, true},
    {"DiskFull", nullptr, "No space left on device", ProfileWriteFault::kWrite, true},
    {"SyncFails", nullptr, "Input/output error", ProfileWriteFault::kFsync, true},
    {"CloseFails", nullptr, "Input/output error", ProfileWriteFault::kClose, true},
    {"RenameFails", nullptr, "Input/output error", ProfileWriteFault::kRename, true},
    {"DirectorySyncFails", nullptr, "Input/output error", ProfileWriteFault::kDirectorySync, false},
};

class FailedBatch : public ProfileBatch, public testing::WithParamInterface<FailedBatchRow> {};

TEST_P(FailedBatch, IsRefusedToTheSaveAndLeavesNothingPending) {
  const FailedBatchRow& row = GetParam();
  const std::string before = ReadFile(path_);
  if (row.breakIt != nullptr) row.breakIt(path_);
  const bool fileLeft = fs::exists(path_);
  zyl::testing::SetProfileWriteFault(row.fault);
  {
    const WriteBatch batch;
    EXPECT_EQ(Write("CurPlanet", "140"), TRUE);
    EXPECT_EQ(Write("XPosition", "7"), TRUE);
    EXPECT_EQ(PrfCommitProfile(hini_), FALSE) << "the save was not told";
    EXPECT_EQ(PrfCommitProfile(hini_), TRUE) << "something was kept for later";
  }
  zyl::testing::SetProfileWriteFault(ProfileWriteFault::kNone);
  EXPECT_EQ(fs::exists(path_), fileLeft);
  if (row.oldFileStays) {
    EXPECT_EQ(ReadFile(path_), fileLeft ? before : "");
  }
  if (fileLeft) {
    EXPECT_EQ(FilesInDirectory(), 1U) << "a temporary file was left behind";
  }
  EXPECT_EQ(Number("CurPlanet"), 101);
  EXPECT_EQ(Number("XPosition"), -1);

  PRFERRORINFO error{};
  ASSERT_EQ(PrfQueryProfileError(hini_, &error), TRUE);
  EXPECT_STREQ(error.szReason, row.reason);
  if (fileLeft) {
    EXPECT_EQ(std::string(error.szFile), fs::canonical(path_).string());
  }

  const std::string afterSave = ReadFile(path_);
  ASSERT_EQ(PrfCloseProfile(hini_), TRUE);
  hini_ = NULLHANDLE;
  EXPECT_EQ(ReadFile(path_), afterSave) << "the close wrote what the batch had failed to write";
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedBatch, testing::ValuesIn(kFailedBatchRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileBatch, FailureWhenTheBatchEndsUndoesItToo) {
  const std::string before = ReadFile(path_);
  zyl::testing::SetProfileWriteFault(ProfileWriteFault::kRename);
  {
    const WriteBatch batch;
    EXPECT_EQ(Write("CurPlanet", "140"), TRUE);
  }
  zyl::testing::SetProfileWriteFault(ProfileWriteFault::kNone);
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_EQ(Number("CurPlanet"), 101);
  EXPECT_EQ(FilesInDirectory(), 1U);
}

// A window procedure that saves several keys, as "Save Now" does, and looks at the file after
// each write.
constexpr ULONG kSaveMessage = WM_USER + 1;
constexpr PCSZ kSavingClass = "PrfSavingClient";

// State shared with SavingProc, which receives a window handle and message values but no pointer
// to the fixture. SetUp fills it and TearDown resets it.
struct SaveRun {
  HINI hini = NULLHANDLE;
  fs::path path;
  std::vector<std::string> filesSeen;
};
SaveRun saveRun;

MRESULT SavingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kSaveMessage) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  for (const char* key : {"XPosition", "YPosition", "CurPlanet"}) {
    PrfWriteProfileString(saveRun.hini, "Zyloran", key, "9");
    // The bytes are recorded here and compared by the test once the send has returned.
    saveRun.filesSeen.push_back(ReadFile(saveRun.path));
  }
  return nullptr;
}

class ProfileSaveInADispatch : public zyl::testing::WinFixture {
 protected:
  void SetUp() override {
    WinFixture::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab_, kSavingClass, SavingProc, 0, 0));
    ULONG flags = zyl::testing::kFrameFlags;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kSavingClass, nullptr, 0, NULLHANDLE,
                                zyl::testing::kMainId, &client_);
    ASSERT_NE(frame_, NULLHANDLE);
    saveRun = SaveRun{PrfOpenProfile(hab_, (temp_.path() / "ZYLORAN.INI").c_str()),
                      temp_.path() / "ZYLORAN.INI",
                      {}};
    ASSERT_NE(saveRun.hini, NULLHANDLE);
  }
  void TearDown() override {
    PrfCloseProfile(saveRun.hini);
    saveRun = SaveRun{};
    if (frame_ != NULLHANDLE) WinDestroyWindow(frame_);
    WinFixture::TearDown();
  }

  zyl::testing::TempDir temp_;
};

TEST_F(ProfileSaveInADispatch, LandsInOneReplacementWhenTheProcedureReturns) {
  const std::string before = ReadFile(saveRun.path);

  // Neither this test nor SavingProc makes a WriteBatch: the holding back comes from sending the
  // message, and the file changes once the procedure has returned.
  WinSendMsg(client_, kSaveMessage, nullptr, nullptr);

  ASSERT_EQ(saveRun.filesSeen.size(), 3U);
  for (const std::string& seen : saveRun.filesSeen) EXPECT_EQ(seen, before);
  const std::string after = ReadFile(saveRun.path);
  for (const char* line : {"XPosition=9", "YPosition=9", "CurPlanet=9"}) {
    EXPECT_TRUE(Holds(after, line)) << line;
  }
  EXPECT_EQ(PrfWriteProfileString(saveRun.hini, "Zyloran", "StatsOn", "1"), TRUE);
  EXPECT_TRUE(Holds(ReadFile(saveRun.path), "StatsOn=1")) << "a write after the dispatch waited";
}

}  // namespace
