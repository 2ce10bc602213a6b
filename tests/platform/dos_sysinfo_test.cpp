#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/host.h"
#include "platform/dos/meminfo.h"
#include "platform/testing/dos_seams.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zyl::dos::AllocationLimits;
using zyl::dos::MemInfo;

constexpr QWORD kKiB = 1024;
constexpr QWORD kGiB = kKiB * kKiB * kKiB;
// Fills buffers before a query, so that an entry left alone can be told from one set to zero.
constexpr QWORD kUntouched = 0xDEADBEEFCAFEULL;
// The ceiling for figures that do not fit in 64 bits: they stop here instead of wrapping round to
// a small number.
constexpr QWORD kLargest = ~QWORD{0};
// That is 2^53 kB, so two of them add up to exactly 2^64 bytes, one more than a QWORD holds.
constexpr QWORD kHalfKb = (QWORD{1} << 63) / kKiB;  // 2^63 bytes in kB

// A /proc root of our own with the files the layer reads.
class FakeProc : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "sys" / "vm");
    fs::create_directories(root_ / "self");
    // From here on the layer reads below root_. No meminfo exists yet; each test writes its own or
    // leaves it missing on purpose.
    zyl::testing::SetProcRoot(root_.string());
  }
  void TearDown() override { zyl::testing::SetProcRoot(""); }
  // The stream is a temporary and closes with the statement, so the text is complete on disk
  // before the next query.
  void Write(const fs::path& relative, const std::string& text) {
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  // Asks for the 12 consecutive values from QSV_PAGE_SIZE to QSV_MAXSHMEM, so a value's slot is
  // its index less QSV_PAGE_SIZE. The array comes back even on failure, which lets a test check
  // that it was not touched.
  std::array<QWORD, 12> Query(APIRET& rc) {
    std::array<QWORD, 12> values;
    values.fill(kUntouched);
    rc = DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, values.data(), values.size());
    return values;
  }

  zyl::testing::TempDir temp_;
  // Refers into temp_, so it must stay declared after it.
  const fs::path& root_ = temp_.path();
};

// Figures are in kB. MemFree and Buffers are there to be ignored, with values that would give
// wrong results if taken for MemAvailable. Extra lines must end in a newline, since another line
// follows them.
std::string MemInfoText(QWORD totalKb, QWORD availableKb, QWORD swapTotalKb, QWORD swapFreeKb,
                        const std::string& extra = "") {
  return "MemTotal:       " + std::to_string(totalKb) + " kB\nMemFree:          1234 kB\n" +
         "MemAvailable:   " + std::to_string(availableKb) + " kB\nBuffers:  100 kB\n" +
         "SwapTotal:      " + std::to_string(swapTotalKb) + " kB\n" +
         "SwapFree:       " + std::to_string(swapFreeKb) + " kB\n" + extra +
         "HugePages_Total:       0\n";
}

// The text and overcommit mode go into the fake files; the four figures after them are the
// expected results in bytes.
struct SampleRow {
  const char* name;
  std::string meminfo;
  const char* overcommit;
  QWORD total;
  QWORD resident;
  QWORD available;
  QWORD allocatable;
};

void PrintTo(const SampleRow& row, std::ostream* os) { *os << row.name; }

class SystemValues : public FakeProc, public testing::WithParamInterface<SampleRow> {};

TEST_P(SystemValues, FollowTheHostsMemoryFigures) {
  const SampleRow& row = GetParam();
  // Both files must be in place before Query; the overcommit mode decides whether the commit
  // figures in meminfo count.
  Write("meminfo", row.meminfo);
  Write("sys/vm/overcommit_memory", row.overcommit);

  APIRET rc = 1;
  const std::array<QWORD, 12> values = Query(rc);

  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(values[QSV_TOTPHYSMEM - QSV_PAGE_SIZE], row.total);
  EXPECT_EQ(values[QSV_TOTRESMEM - QSV_PAGE_SIZE], row.resident);
  EXPECT_EQ(values[QSV_TOTAVAILMEM - QSV_PAGE_SIZE], row.available);
  EXPECT_EQ(values[QSV_MAXPRMEM - QSV_PAGE_SIZE], row.allocatable);
  EXPECT_EQ(values[QSV_MAXSHMEM - QSV_PAGE_SIZE], row.allocatable);
  // These indices lie inside the range but carry no figure. They must be written as zero, so a
  // slot still holding kUntouched fails.
  for (const ULONG unused : {11U, 12U, 13U, 14U, 15U, 16U}) {
    EXPECT_EQ(values[unused - QSV_PAGE_SIZE], 0U) << "index " << unused;
  }
}

const SampleRow kSampleRows[] = {
    {"SixteenThousandKilobytes", MemInfoText(16000, 6000, 0, 0), "0\n", 16'384'000, 10'240'000,
     6'144'000, 6'144'000},
    {"MoreThanFourGiB",
     MemInfoText(32 * kKiB * kKiB, 20 * kKiB * kKiB, 8 * kKiB * kKiB, 2 * kKiB * kKiB), "0\n",
     32 * kGiB, 12 * kGiB, 22 * kGiB, 22 * kGiB},
    {"SwapAddsToAvailable", MemInfoText(8000, 2000, 4000, 3000), "1\n", 8000 * kKiB, 6000 * kKiB,
     5000 * kKiB, 5000 * kKiB},
    {"StrictOvercommitLimits",
     MemInfoText(8000, 4000, 0, 0, "CommitLimit:    6000 kB\nCommitted_AS:   5000 kB\n"), "2\n",
     8000 * kKiB, 4000 * kKiB, 4000 * kKiB, 1000 * kKiB},
    {"StrictOvercommitExhaustedIsZero",
     MemInfoText(8000, 4000, 0, 0, "CommitLimit:    6000 kB\nCommitted_AS:   9000 kB\n"), "2\n",
     8000 * kKiB, 4000 * kKiB, 4000 * kKiB, 0},
    {"HeuristicOvercommitIgnoresCommit",
     MemInfoText(8000, 4000, 0, 0, "CommitLimit:    6000 kB\nCommitted_AS:   9000 kB\n"), "0\n",
     8000 * kKiB, 4000 * kKiB, 4000 * kKiB, 4000 * kKiB},
    {"AvailableAboveTotalIsNoResident", MemInfoText(4000, 5000, 0, 0), "0\n", 4000 * kKiB, 0,
     5000 * kKiB, 5000 * kKiB},
    // Absurd figures are the largest there is, and so are sums past 2^64.
    {"AbsurdFiguresSaturate", MemInfoText(QWORD{1} << 60, 99, 0, 0), "0\n", kLargest,
     kLargest - 99 * kKiB, 99 * kKiB, 99 * kKiB},
    {"TooManyDigitsIsTheLargest",
     "MemTotal: 99999999999999999999 kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
     "0\n", kLargest, kLargest - kKiB, kKiB, kKiB},
    {"SumJustBelowTwoToThe64", MemInfoText(1, kHalfKb, kHalfKb, kHalfKb - 1), "0\n", kKiB, 0,
     kLargest - kKiB + 1, kLargest - kKiB + 1},
    {"SumAtTwoToThe64Saturates", MemInfoText(1, kHalfKb, kHalfKb, kHalfKb), "0\n", kKiB, 0,
     kLargest, kLargest},
    // Kernels before 3.14 write no MemAvailable: free memory, file pages and reclaimable slab.
    {"NoMemAvailableEstimatedFromFilePages",
     "MemTotal: 8000 kB\nMemFree: 1000 kB\nCached: 9999 kB\nActive(file): 1500 kB\n"
     "Inactive(file): 500 kB\nSReclaimable: 250 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
     "0\n", 8000 * kKiB, 4750 * kKiB, 3250 * kKiB, 3250 * kKiB},
    {"NoMemAvailableNorFileLinesTakesCached",
     "MemTotal: 8000 kB\nMemFree: 1000 kB\nCached: 2000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
     "0\n", 8000 * kKiB, 5000 * kKiB, 3000 * kKiB, 3000 * kKiB},
};

INSTANTIATE_TEST_SUITE_P(MemInfo, SystemValues, testing::ValuesIn(kSampleRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The figures are bytes, so the page reported is 4096 whatever the host's page is.
class PageSizes : public FakeProc, public testing::WithParamInterface<QWORD> {
 protected:
  void TearDown() override {
    // Takes the override away again, so that later tests do not run with this page size.
    zyl::testing::SetHostPageSize(0);
    FakeProc::TearDown();
  }
};

// The fake figures are the same for each page size, so the expected bytes must be too; scaling
// them by the host's page would break the larger sizes.
TEST_P(PageSizes, ReportedPageIs4096AndFiguresStayInBytes) {
  zyl::testing::SetHostPageSize(GetParam());
  Write("meminfo", MemInfoText(16000, 6000, 0, 0));
  APIRET rc = 1;
  const std::array<QWORD, 12> values = Query(rc);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(values[0], 4096U);
  EXPECT_EQ(values[QSV_TOTPHYSMEM - QSV_PAGE_SIZE], 16'384'000U);
  EXPECT_EQ(values[QSV_TOTAVAILMEM - QSV_PAGE_SIZE], 6'144'000U);
}

// The process's own size in /proc/self/statm is in host pages.
TEST_P(PageSizes, OwnSizeCountsHostPages) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  // A terabyte above what this process maps now (sanitizers map a lot), so that nothing it does
  // meanwhile can fail.
  std::uint64_t mappedPages = 0;
  // This is the real /proc, not the fake root. The first field counts all mapped pages, in units
  // of the real page size, hence sysconf and not the seam.
  std::ifstream("/proc/self/statm") >> mappedPages;
  const QWORD limit = mappedPages * static_cast<QWORD>(sysconf(_SC_PAGESIZE)) + (QWORD{1} << 40);
  // A soft limit cannot be set above the hard one, so the test is skipped where the hard limit is
  // too low.
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limit) {
    GTEST_SKIP() << "the address-space limit is below " << limit;
  }
  constexpr QWORD kOwnBytes = 64 * kKiB * kKiB;  // in the fake statm
  zyl::testing::SetHostPageSize(GetParam());
  // The same 64 MiB is written as 16384 pages of 4 KiB or 1024 pages of 64 KiB. Code that assumed
  // one fixed page size would be right for just one of the parameters.
  Write("self/statm", std::to_string(kOwnBytes / GetParam()) + " 100 10 1 0 50 0\n");
  rlimit lowered = saved;
  // Only the soft limit is lowered. The hard limit stays, as an unprivileged process could not
  // raise it again afterwards.
  lowered.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
  const AllocationLimits limits = zyl::dos::ReadAllocationLimits();
  // Restored before the check, so that the rest of the test program does not run under the lowered
  // limit.
  setrlimit(RLIMIT_AS, &saved);
  // The size subtracted is the one in the fake statm, not what the process really maps.
  EXPECT_EQ(limits.addressSpaceLeft, std::optional<std::uint64_t>(limit - kOwnBytes));
}

INSTANTIATE_TEST_SUITE_P(Host, PageSizes, testing::Values(4 * kKiB, 16 * kKiB, 64 * kKiB),
                         [](const auto& info) {
                           // Divides back to whole KiB, so 16384 gives "16KiB", which is valid in
                           // a test name.
                           return std::to_string(info.param / kKiB) + "KiB";
                         });

struct BrokenRow {
  const char* name;
  const char* meminfo;  // nullptr: no file
};

void PrintTo(const BrokenRow& row, std::ostream* os) { *os << row.name; }

// Each row is a meminfo from which the figures cannot be worked out.
class BrokenMemInfo : public FakeProc, public testing::WithParamInterface<BrokenRow> {};

TEST_P(BrokenMemInfo, FailsAndLeavesTheBufferAsItWas) {
  if (GetParam().meminfo != nullptr) Write("meminfo", GetParam().meminfo);
  // Starts as success, the opposite of the tests that expect it, so a result that was not stored
  // fails here.
  APIRET rc = NO_ERROR;
  const std::array<QWORD, 12> values = Query(rc);
  EXPECT_NE(rc, NO_ERROR);
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](QWORD v) { return v == kUntouched; }));
}

// A missing line, a word in place of a number, or a unit other than kB fails the whole query; no
// figure is guessed or taken as zero. The truncated text breaks off inside a field name, after two
// good lines.
const BrokenRow kBrokenRows[] = {
    {"Missing", nullptr},
    {"Empty", ""},
    {"Truncated", "MemTotal:       16000 kB\nMemAvailable:    6000 kB\nSwapTot"},
    {"NoMemAvailable", "MemTotal: 16000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n"},
    {"NotANumber", "MemTotal: lots kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n"},
    {"UnknownUnit", "MemTotal: 16 MB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n"},
    {"BinaryJunk", "\x01\x02\xFF\n\n:::\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, BrokenMemInfo, testing::ValuesIn(kBrokenRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands in the place of meminfo is opened without blocking and read only when it is a
// regular file, and then only its first part: no FIFO hangs a run, no directory aborts it.
TEST_F(FakeProc, MemInfoThatIsNoPlainFileFailsAndALargeOneIsReadInPart) {
  const fs::path meminfo = root_ / "meminfo";
  ASSERT_EQ(mkfifo(meminfo.c_str(), 0600), 0);
  APIRET rc = NO_ERROR;
  Query(rc);
  EXPECT_EQ(rc, ERROR_NOT_READY) << "FIFO";
  fs::remove(meminfo);
  fs::create_directory(meminfo);
  Query(rc);
  EXPECT_EQ(rc, ERROR_NOT_READY) << "directory";
  fs::remove(meminfo);
  Write("meminfo", MemInfoText(16000, 6000, 0, 0));
  fs::resize_file(meminfo, 200 * 1000 * 1000);
  const std::array<QWORD, 12> values = Query(rc);
  EXPECT_EQ(rc, NO_ERROR) << "200 MB file";
  EXPECT_EQ(values[QSV_TOTPHYSMEM - QSV_PAGE_SIZE], 16000 * kKiB);
}

// A host file longer than any the layer reads is read only up to the bound.
TEST_F(FakeProc, LongHostFileIsReadUpToTheBound) {
  const fs::path file = root_ / "long";
  Write("long", "MemTotal: 16000 kB\n");
  fs::resize_file(file, zyl::dos::kHostFileBound * 4);
  const std::optional<std::string> text = zyl::dos::ReadHostFile(file.string());
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), zyl::dos::kHostFileBound);
  EXPECT_TRUE(text->starts_with("MemTotal: 16000 kB\n"));
}

// The last argument counts QWORD entries, not bytes: 12 values do not fit in 11. Reversed ranges,
// indices outside the known ones and a null buffer are parameter errors, and none of the failures
// may write anything.
TEST_F(FakeProc, RangeAndBufferAreChecked) {
  Write("meminfo", MemInfoText(16000, 6000, 0, 0));
  std::array<QWORD, 12> values;
  values.fill(kUntouched);
  EXPECT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, values.data(), 11), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(QSV_MAXSHMEM, QSV_PAGE_SIZE, values.data(), 12),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(0, 1, values.data(), 12), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM + 1, values.data(), 12),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, nullptr, 12), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](QWORD v) { return v == kUntouched; }));

  // A range of one value lands in the first entry, whatever its index.
  QWORD total = 0;
  EXPECT_EQ(DosQuerySysInfo(QSV_TOTPHYSMEM, QSV_TOTPHYSMEM, &total, 1), NO_ERROR);
  EXPECT_EQ(total, 16'384'000U);
}

TEST_F(FakeProc, ProcRootComesFromTheEnvironmentWhenTheTestSetsNone) {
  Write("meminfo", MemInfoText(16000, 6000, 0, 0));
  // An empty root removes the one from SetUp, which would otherwise take precedence over the
  // environment variable.
  zyl::testing::SetProcRoot("");
  setenv("ZYLORAN_PROC", root_.c_str(), 1);
  QWORD total = 0;
  const APIRET rc = DosQuerySysInfo(QSV_TOTPHYSMEM, QSV_TOTPHYSMEM, &total, 1);
  // The environment is shared by the whole process, so the variable goes before the checks, which
  // need only the saved results.
  unsetenv("ZYLORAN_PROC");
  EXPECT_EQ(rc, NO_ERROR);
  EXPECT_EQ(total, 16'384'000U);
}

struct LimitRow {
  const char* name;
  std::optional<std::uint64_t> addressSpaceLeft;
  bool strict;
  std::uint64_t expected;
  std::optional<std::uint64_t> cgroupLeft = std::nullopt;
};

void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

class Allocatable : public testing::TestWithParam<LimitRow> {};

TEST_P(Allocatable, IsTheLeastOfTheLimits) {
  MemInfo info;
  info.memTotal = 8000;
  info.memAvailable = 3000;
  info.swapTotal = 2000;
  info.swapFree = 1000;
  info.commitLimit = 5000;
  info.committedAs = 3500;
  EXPECT_EQ(
      zyl::dos::AllocatableBytes(info, AllocationLimits{GetParam().addressSpaceLeft,
                                                        GetParam().strict, GetParam().cgroupLeft}),
      GetParam().expected);
}

const LimitRow kLimitRows[] = {
    {"AvailableAndSwap", std::nullopt, false, 4000},
    {"AddressSpaceSmaller", 2500, false, 2500},
    {"AddressSpaceLarger", 9000, false, 4000},
    {"AddressSpaceUsedUp", 0, false, 0},
    {"CommitSmaller", std::nullopt, true, 1500},
    {"AllThreeAddressSpaceLeast", 700, true, 700},
    {"CgroupSmaller", std::nullopt, true, 1200, 1200},
    {"CgroupLarger", 2500, false, 2500, 3000},
};

INSTANTIATE_TEST_SUITE_P(Limits, Allocatable, testing::ValuesIn(kLimitRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The process's cgroups as the kernel lists them, the cgroup file systems mounted under the
// test's root and their files; what is left is the least of every level up to the mount.
struct CgroupRow {
  const char* name;
  const char* cgroup;     // <proc root>/self/cgroup
  const char* mountLine;  // "%s" stands for the test's root
  std::vector<std::pair<std::string, std::string>> files;
  std::optional<QWORD> left;
};

void PrintTo(const CgroupRow& row, std::ostream* os) { *os << row.name; }

// The cgroup v2 hierarchy mounted at <test root>/cg.
constexpr const char* kCgroup2Mount = "30 1 0:26 / %s/cg rw - cgroup2 cgroup2 rw\n";

const CgroupRow kCgroupRows[] = {
    {"V2LimitAboveTheProcess",
     "0::/user.slice/app.scope\n",
     kCgroup2Mount,
     {{"cg/user.slice/memory.max", "536870912\n"},
      {"cg/user.slice/memory.current", "36870912\n"},
      {"cg/user.slice/app.scope/memory.max", "max\n"},
      {"cg/user.slice/app.scope/memory.current", "1000\n"}},
     500000000},
    {"V2TheLeastOfTwoLevels",
     "0::/a/b\n",
     kCgroup2Mount,
     {{"cg/a/memory.max", "9000\n"},
      {"cg/a/memory.current", "1000\n"},
      {"cg/a/b/memory.max", "7000\n"},
      {"cg/a/b/memory.current", "6500\n"}},
     500},
    {"V2UsageAboveLimitLeavesNothing",
     "0::/a\n",
     kCgroup2Mount,
     {{"cg/a/memory.max", "4096\n"}, {"cg/a/memory.current", "8192\n"}},
     0},
    {"V2NoLimitAnywhere",
     "0::/a\n",
     kCgroup2Mount,
     {{"cg/a/memory.max", "max\n"}, {"cg/a/memory.current", "8192\n"}},
     std::nullopt},
    {"V1MemoryController",
     "5:cpu,cpuacct:/x\n4:memory:/x\n0::/\n",
     "31 1 0:27 / %s/v1 rw - cgroup cgroup rw,memory\n",
     {{"v1/x/memory.limit_in_bytes", "1000000\n"}, {"v1/x/memory.usage_in_bytes", "400000\n"}},
     600000},
    {"ContainerSeesItsCgroupAsTheRoot",
     "0::/docker/abc\n",
     "30 1 0:26 /docker/abc %s/cg rw - cgroup2 cgroup2 rw\n",
     {{"cg/memory.max", "2000000\n"}, {"cg/memory.current", "500000\n"}},
     1500000},
    {"NoCgroupFile", nullptr, kCgroup2Mount, {}, std::nullopt},
};

class CgroupLimits : public FakeProc, public testing::WithParamInterface<CgroupRow> {};

TEST_P(CgroupLimits, LeaveTheLeastOfEveryLevel) {
  const CgroupRow& row = GetParam();
  if (row.cgroup != nullptr) Write("self/cgroup", row.cgroup);
  std::string mountLine = row.mountLine;
  mountLine.replace(mountLine.find("%s"), 2, root_.string());
  Write("self/mountinfo", "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n" + mountLine);
  for (const auto& [file, text] : row.files) {
    fs::create_directories((root_ / file).parent_path());
    Write(file, text);
  }
  EXPECT_EQ(zyl::dos::CgroupMemoryLeft(), row.left);
  if (!row.left) return;
  Write("meminfo", MemInfoText(16 * kGiB / kKiB, 8 * kGiB / kKiB, 0, 0));
  APIRET rc = NO_ERROR;
  const std::array<QWORD, 12> values = Query(rc);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(values[QSV_MAXPRMEM - QSV_PAGE_SIZE], *row.left) << "to allocate";
}

INSTANTIATE_TEST_SUITE_P(Cgroups, CgroupLimits, testing::ValuesIn(kCgroupRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
