/*
 * Feeds made-up memory figures, swap files and drives to the sampling code and compares the global
 * figures and fractions it leaves behind with values worked out by hand. Most tests set the
 * meminfo, take the start-up references, change the host and then sample, because the available
 * and allocatable fractions are measured against those references. The swap tests can add a second
 * reference, taken when the file already exists. Results live in globals, so the fixture resets
 * the application state before and after each test. The drive tests skip sampling and query a
 * drive directly.
 */
#include "stats/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "core/state.h"
#include "stats/fake_host.h"

namespace {

class SamplingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetApplicationState(); }
  void TearDown() override { ResetApplicationState(); }

  // strncpy fills the rest of its range with zeros, so a shorter path leaves nothing of a longer
  // one before it. The last byte lies outside the copy and keeps the value it had.
  static void SetSwapFile(const char* path) {
    std::strncpy(reinterpret_cast<char*>(SWAPFILE), path, sizeof SWAPFILE - 1);
  }

  zyl::testing::FakeHost host_;
};

// The inputs are kB of 1024 bytes, while total, resident and available are expected in units of
// 1000 bytes: 16000 * 1.024 = 16384. The figure to allocate is not converted, so 8000 stays 8000.
struct MemoryRow {
  const char* name;
  unsigned long long totalKb;
  unsigned long long availableKb;
  double total;      // AmountTotal
  double resident;   // AmountRes
  double available;  // AmountAvail
  double alloc;      // AmountAlloc
};
// The second row stands for 2^35 bytes, so a byte count squeezed into 32 bits on the way would
// show up here.
constexpr MemoryRow kMemoryRows[] = {
    // 16,384,000 bytes of physical memory are 16,384 "Kb" of 1000 bytes.
    {"SixteenMillionBytes", 16000, 8000, 16384.0, 8192.0, 8192.0, 8000.0},
    {"MoreThanFourGiB", 33554432, 25165824, 34359738.368, 8589934.592, 25769803.776, 25165824.0},
};

class MemorySamplingTest : public SamplingTest, public ::testing::WithParamInterface<MemoryRow> {};

TEST_P(MemorySamplingTest, FiguresInKbAndFractionsOfTheTotal) {
  const MemoryRow& row = GetParam();
  host_.SetMemInfo(row.totalKb, row.availableKb);
  // References taken from the same meminfo as the sample make the available and allocatable
  // fractions exactly 1 below.
  CaptureStartupReferences();
  SampleStatistics();
  EXPECT_FLOAT_EQ(PageSize, 1000.0F);
  EXPECT_FLOAT_EQ(AmountTotal, static_cast<float>(row.total));
  EXPECT_FLOAT_EQ(AmountRes, static_cast<float>(row.resident));
  // Free is 66 percent of what is not resident: (16384 - 8192) * 0.66 = 5406.72, which is 0.33 of
  // the total.
  EXPECT_FLOAT_EQ(AmountFree, static_cast<float>((row.total - row.resident) * 0.66));
  EXPECT_FLOAT_EQ(AmountAvail, static_cast<float>(row.available));
  EXPECT_FLOAT_EQ(AmountAlloc, static_cast<float>(row.alloc));
  EXPECT_FLOAT_EQ(AmountResGraphSize, static_cast<float>(row.resident / row.total));
  EXPECT_FLOAT_EQ(AmountFreeGraphSize,
                  static_cast<float>((row.total - row.resident) * 0.66 / row.total));
  EXPECT_FLOAT_EQ(AmountAvailGraphSize, 1.0F);
  EXPECT_FLOAT_EQ(AmountAllocGraphSize, 1.0F);
  EXPECT_FLOAT_EQ(MemoryFigure(0), AmountRes);
  EXPECT_FLOAT_EQ(MemoryFraction(1), AmountFreeGraphSize);
}

// The row's name becomes part of the test's name, so it must be unique in its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Hosts, MemorySamplingTest, ::testing::ValuesIn(kMemoryRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReferenceRow {
  const char* name;
  unsigned long long availableKb;
  float fraction;  // available and to allocate, against the start-up reference of 8000 kB
};
// Each fraction is the new figure over 8000: 4000 gives 0.5, and 12000 would give 1.5 but is held
// at 1.
constexpr ReferenceRow kReferenceRows[] = {
    {"Unchanged", 8000, 1.0F},
    {"Halved", 4000, 0.5F},
    {"AboveReferenceClamped", 12000, 1.0F},
    {"NothingLeft", 0, 0.0F},
};

class ReferenceTest : public SamplingTest, public ::testing::WithParamInterface<ReferenceRow> {};

TEST_P(ReferenceTest, AvailableAndAllocFallFromTheStartupReference) {
  host_.SetMemInfo(16000, 8000);
  CaptureStartupReferences();
  // The total stays the same and the available memory moves after the capture, so a fraction other
  // than 1 can come from the reference alone.
  host_.SetMemInfo(16000, GetParam().availableKb);
  SampleStatistics();
  EXPECT_FLOAT_EQ(AmountAvailGraphSize, GetParam().fraction);
  EXPECT_FLOAT_EQ(AmountAllocGraphSize, GetParam().fraction);
}

INSTANTIATE_TEST_SUITE_P(Captures, ReferenceTest, ::testing::ValuesIn(kReferenceRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct SwapRow {
  const char* name;
  BOOL totalMemoryMethod;
  std::optional<unsigned long long> referenceBytes;  // file at the show capture
  std::optional<unsigned long long> currentBytes;    // file at the sample; none: no file
  float fraction;
};
// The total method divides the file in units of 1024 bytes by the memory in units of 1000: 4096 /
// 16384 = 0.25, and 32768 / 16384 = 2 is cut to 1. The other method gives 1 - reference / current:
// doubled is 1 - 4/8 = 0.5, halved is 1 - 4/2 = -1. A result of 0, an empty file or no file at all
// gives 0.01.
const SwapRow kSwapRows[] = {
    {"TotalMethodQuarterOfMemory", TRUE, std::nullopt, 4194304, 0.25F},
    {"TotalMethodLargerThanMemoryIsOne", TRUE, std::nullopt, 33554432, 1.0F},
    {"StartingSizeUnchangedIsOnePercent", FALSE, 4194304, 4194304, 0.01F},
    {"StartingSizeDoubled", FALSE, 4194304, 8388608, 0.5F},
    {"StartingSizeHalvedIsNegative", FALSE, 4194304, 2097152, -1.0F},
    {"StartingSizeEmptyFileIsOnePercent", FALSE, 4194304, 0, 0.01F},
    {"StartingSizeFromEmptyReferenceIsOne", FALSE, 0, 4194304, 1.0F},
    {"StartingSizeNeverReadableIsOnePercent", FALSE, std::nullopt, std::nullopt, 0.01F},
};

class SwapSamplingTest : public SamplingTest, public ::testing::WithParamInterface<SwapRow> {};

TEST_P(SwapSamplingTest, SwapFractionByMethod) {
  const SwapRow& row = GetParam();
  host_.SetMemInfo(16000, 8000);
  SetSwapFile("C:\\SWAP\\SWAPPER.DAT");
  SelectSwapMethod(row.totalMemoryMethod);
  CaptureStartupReferences();
  // Without a reference size there is no file yet and no second capture, so the sample has just
  // what the start-up capture found.
  if (row.referenceBytes) {
    host_.MakeFile("SWAP/SWAPPER.DAT", *row.referenceBytes);
    CaptureShowReference();
  }
  // The file is written again with its new size after the capture, so the sample sees growth or
  // shrinkage against the reference.
  if (row.currentBytes) {
    host_.MakeFile("SWAP/SWAPPER.DAT", *row.currentBytes);
  }
  SampleStatistics();
  EXPECT_FLOAT_EQ(SwapGraphSize, row.fraction);
  // An empty file would be a division by zero in 1 - reference / current, hence the separate check
  // for a finite value.
  EXPECT_TRUE(std::isfinite(SwapGraphSize));
}

INSTANTIATE_TEST_SUITE_P(Methods, SwapSamplingTest, ::testing::ValuesIn(kSwapRows),
                         [](const auto& info) { return std::string(info.param.name); });

// 3 MiB are 3072 units of 1024 bytes. The second path names a directory that was not made, and the
// failed query must leave 3072 in place instead of dropping to 0.
TEST_F(SamplingTest, UnreadableSwapFileRepeatsTheLastSize) {
  host_.SetMemInfo(16000, 8000);
  SetSwapFile("C:\\SWAP\\SWAPPER.DAT");
  host_.MakeFile("SWAP/SWAPPER.DAT", 3 * 1024 * 1024);
  SampleStatistics();
  EXPECT_FLOAT_EQ(ulSwapSize, 3072.0F);
  SetSwapFile("C:\\GONE\\SWAPPER.DAT");
  SampleStatistics();
  EXPECT_FLOAT_EQ(ulSwapSize, 3072.0F);
}

// A meminfo that is missing, empty of figures or reports no memory keeps the fractions and
// never turns them into a NaN or an infinity.
TEST_F(SamplingTest, BadMemInfoKeepsThePreviousFractions) {
  host_.SetMemInfo(16000, 8000);
  CaptureStartupReferences();
  // Halving the available memory moves the fractions off their start values, with 0.75 resident
  // and 0.5 available, so a return to defaults could not pass for keeping them.
  host_.SetMemInfo(16000, 4000);
  SampleStatistics();
  const float before[] = {AmountResGraphSize, AmountFreeGraphSize, AmountAvailGraphSize,
                          AmountAllocGraphSize, SwapGraphSize};
  // Each text is sampled once as it stands and once more with the file removed, so the checks see
  // the state after two bad readings in a row.
  for (const char* meminfo : {"", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", "garbage\n\n:::\n"}) {
    host_.SetRawMemInfo(meminfo);
    SampleStatistics();
    host_.RemoveMemInfo();
    SampleStatistics();
    const float after[] = {AmountResGraphSize, AmountFreeGraphSize, AmountAvailGraphSize,
                           AmountAllocGraphSize, SwapGraphSize};
    for (int s = 0; s < 5; ++s) {
      EXPECT_TRUE(std::isfinite(after[s])) << meminfo << " statistic " << s;
      // Positions 2 and 3, available and allocatable, need to be finite but may move. The
      // resident, free and swap fractions must be exactly as before.
      EXPECT_TRUE(s == 2 || s == 3 || after[s] == before[s]) << meminfo << " statistic " << s;
    }
    EXPECT_TRUE(std::isfinite(PageSize) && PageSize > 0.0F);
  }
}

// Without readable figures when the window is made, the references wait for the first good
// reading instead of staying 0, which would hold both fractions at 0 for the whole run.
struct UnreadableStartRow {
  const char* name;
  const char* meminfo;  // nullptr: no file
};
// The truncated text has a sound total but breaks off inside the name of the next figure, so half
// a reading must not count as a good one.
constexpr UnreadableStartRow kUnreadableStartRows[] = {
    {"Missing", nullptr},
    {"Empty", ""},
    {"Truncated", "MemTotal:       16000 kB\nMemAvail"},
    {"Garbage", "\x01\x02\xFF\n:::\nMemTotal: lots kB\n"},
};

class UnreadableStartTest : public SamplingTest,
                            public ::testing::WithParamInterface<UnreadableStartRow> {};

TEST_P(UnreadableStartTest, ReferencesComeFromTheFirstGoodReading) {
  if (GetParam().meminfo == nullptr) {
    host_.RemoveMemInfo();
  } else {
    host_.SetRawMemInfo(GetParam().meminfo);
  }
  CaptureStartupReferences();
  SampleStatistics();
  EXPECT_EQ(AmountAvailGraphSize, 0.0F);

  host_.SetMemInfo(16000, 8000);
  // The first good sample takes 8000 as the reference and is measured against it at once, which
  // gives 1. The next, 2000 / 8000, gives 0.25, where a reference replaced at each reading would
  // give 1 again.
  SampleStatistics();
  EXPECT_FLOAT_EQ(AmountAvailGraphSize, 1.0F);
  EXPECT_FLOAT_EQ(AmountAllocGraphSize, 1.0F);
  host_.SetMemInfo(16000, 2000);
  SampleStatistics();
  EXPECT_FLOAT_EQ(AmountAvailGraphSize, 0.25F);
  EXPECT_FLOAT_EQ(AmountAllocGraphSize, 0.25F);
  host_.SetMemInfo(16000, 12000);
  SampleStatistics();
  EXPECT_FLOAT_EQ(AmountAvailGraphSize, 1.0F) << "the reference is not taken again";
}

INSTANTIATE_TEST_SUITE_P(MemInfo, UnreadableStartTest, ::testing::ValuesIn(kUnreadableStartRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct MethodRow {
  const char* name;
  BOOL totalMemoryMethod;
  float red;
  float yellow;
};
constexpr MethodRow kMethodRows[] = {
    {"TotalMemory", TRUE, 0.5F, 0.33F},
    {"StartingSwapSize", FALSE, 6.0F, 3.0F},
};

class SwapMethodTest : public SamplingTest, public ::testing::WithParamInterface<MethodRow> {};

TEST_P(SwapMethodTest, MethodSetsItsLevels) {
  // Selecting the opposite method first makes sure the levels are really switched and not just
  // left over from the reset.
  SelectSwapMethod(!GetParam().totalMemoryMethod);
  SelectSwapMethod(GetParam().totalMemoryMethod);
  EXPECT_EQ(SwapFileCalcType, GetParam().totalMemoryMethod);
  EXPECT_FLOAT_EQ(SwapRedLevel, GetParam().red);
  EXPECT_FLOAT_EQ(SwapYellowLevel, GetParam().yellow);
}

INSTANTIATE_TEST_SUITE_P(Methods, SwapMethodTest, ::testing::ValuesIn(kMethodRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Drives count from A as 1, so 3 is C, and the second argument picks the slot of DriveAvail that
// takes the free Kb. MeasureDriveLevel takes a statistic number instead: 5 is C and fills slot 0,
// 14 is L and fills slot 9. The tolerances allow for other programs writing to the disk between
// the two readings.
TEST_F(SamplingTest, ComputeFreeMeasuresTheMappedDrive) {
  const struct statvfs info = zyl::testing::FakeHost::FileSystemOf(host_.DriveC());
  ASSERT_GT(info.f_blocks, 0U);
  const double percent = static_cast<double>(info.f_bavail) / info.f_blocks * 100.0;
  const double freeKb = static_cast<double>(info.f_bavail) * info.f_frsize / 1000.0;
  const float result = ComputeFree(3, 4);
  EXPECT_NEAR(result, percent, 0.1);
  EXPECT_NEAR(DriveAvail[4], freeKb, freeKb * 1e-3 + 1.0);
  EXPECT_NEAR(MeasureDriveLevel(5), std::trunc(percent), 1.0);
  EXPECT_NEAR(DriveAvail[0], freeKb, freeKb * 1e-3 + 1.0);
}

TEST_F(SamplingTest, DriveThatCannotBeReadHasNoReading) {
  // A planted figure shows that a failed query clears the slot; a slot that was 0 already would
  // prove nothing.
  DriveAvail[1] = 1234.0F;
  EXPECT_EQ(ComputeFree(4, 1), kDriveNotReady);  // D is not mapped
  EXPECT_EQ(DriveAvail[1], 0.0F);
  EXPECT_LT(MeasureDriveLevel(14), 0);  // L
  EXPECT_EQ(DriveAvail[9], 0.0F);
}

// A drive whose directory goes away has no reading from the next query on, and its reading
// again at the first query after it is back.
TEST_F(SamplingTest, DriveThatGoesAwayHasNoReadingUntilItIsBack) {
  host_.MapDrives("D");
  const float percent = ComputeFree(4, 1);
  // These two checks make sure there was a reading to lose; otherwise the zero after the removal
  // would mean nothing.
  ASSERT_GE(percent, 0.0F);
  ASSERT_GT(DriveAvail[1], 0.0F);
  host_.RemoveDrive('D');
  EXPECT_EQ(ComputeFree(4, 1), kDriveNotReady);
  EXPECT_EQ(DriveAvail[1], 0.0F);
  host_.MapDrives("D");
  EXPECT_NEAR(ComputeFree(4, 1), percent, 1.0);
  EXPECT_GT(DriveAvail[1], 0.0F);
}

}  // namespace
