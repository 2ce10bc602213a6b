/*
 * Checks the clock and the beep of the DOS layer through test seams that replace the host's clock,
 * listen to beeps or choose the sound device. The clock tests read a fixed time back and then hold
 * the host's reading against the calendar. The beep tests go from a recorder, through devices that
 * are missing or silent, to a device that writes its samples to a file, where the size tells how
 * many notes one stream carried. The seams outlast a single test, so each user puts its seam back
 * before the next test runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/testing/dos_seams.h"
#include "temp_dir.h"

namespace {

TEST(DateTime, FixedClockIsReturnedAsSetAndClearedBackToTheHost) {
  DATETIME fixed{};
  fixed.hours = 23;
  fixed.minutes = 59;
  fixed.seconds = 0;
  fixed.day = 5;
  fixed.month = 12;
  fixed.year = 1994;
  fixed.weekday = 1;
  zyl::testing::SetFixedClock(fixed);
  DATETIME reading{};
  ASSERT_EQ(DosGetDateTime(&reading), NO_ERROR);
  EXPECT_EQ(reading.hours, 23);
  EXPECT_EQ(reading.year, 1994);
  EXPECT_EQ(reading.weekday, 1);

  // Without this the later tests would go on reading the fixed time, as the seam is not tied to
  // this test.
  zyl::testing::SetFixedClock(std::nullopt);
  ASSERT_EQ(DosGetDateTime(&reading), NO_ERROR);
  EXPECT_GE(reading.year, 2024);
}

TEST(DateTime, HostReadingIsTheLocalCalendarDate) {
  DATETIME reading{};
  ASSERT_EQ(DosGetDateTime(&reading), NO_ERROR);
  EXPECT_LE(reading.hours, 23);
  EXPECT_LE(reading.minutes, 59);
  // 60 is allowed for a leap second.
  EXPECT_LE(reading.seconds, 60);
  EXPECT_LE(reading.hundredths, 99);
  const std::chrono::year_month_day date{std::chrono::year{reading.year},
                                         std::chrono::month{reading.month},
                                         std::chrono::day{reading.day}};
  // Has to hold before the weekday is worked out, since a date that does not exist has no
  // meaningful one.
  ASSERT_TRUE(date.ok());
  EXPECT_EQ(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding(), reading.weekday)
      << "weekday 0 is Sunday";
  EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Beep, RecorderHearsEveryBeepInOrder) {
  std::vector<std::pair<ULONG, ULONG>> heard;
  // The recorder refers to the local list and is therefore removed before the test ends.
  zyl::testing::SetBeepRecorder([&heard](ULONG freq, ULONG dur) { heard.emplace_back(freq, dur); });
  for (const ULONG freq : {100U, 150U, 200U}) EXPECT_EQ(DosBeep(freq, 150), NO_ERROR);
  zyl::testing::SetBeepRecorder(nullptr);

  const std::vector<std::pair<ULONG, ULONG>> expected = {{100, 150}, {150, 150}, {200, 150}};
  EXPECT_EQ(heard, expected);
}

struct DeviceRow {
  const char* name;
  const char* device;  // "null" takes the samples and plays nothing; the other is not there
  ULONG freq;
  ULONG dur;
};

void PrintTo(const DeviceRow& row, std::ostream* os) { *os << row.name; }

constexpr const char* kNoDevice = "zyl_no_such_sound_device";

class BeepOnDevice : public testing::TestWithParam<DeviceRow> {
 protected:
  void SetUp() override { zyl::testing::SetBeepDevice(GetParam().device); }
  void TearDown() override { zyl::testing::SetBeepDevice(""); }
};

TEST_P(BeepOnDevice, GoesOnAndSaysOnceWhenThereIsNoDevice) {
  testing::internal::CaptureStderr();
  // Three beeps, because the complaint may come once only. A beep that cannot sound still reports
  // NO_ERROR.
  for (int beep = 0; beep < 3; ++beep)
    EXPECT_EQ(DosBeep(GetParam().freq, GetParam().dur), NO_ERROR);
  const std::string printed = testing::internal::GetCapturedStderr();
  if (std::string(GetParam().device) == kNoDevice) {
    // The pattern must match all of the output, and [^\n] cannot run over a line end, so a second
    // complaint would fail the match. The text in the brackets is the device and some reason after
    // it.
    EXPECT_THAT(printed, testing::MatchesRegex("zyloran: no sound device could be opened "
                                               "\\(zyl_no_such_sound_device: [^\n]+\\)[^\n]*\n"));
  } else {
    EXPECT_EQ(printed, "");
  }
}

// Each edge value runs with and without a device: no frequency, no duration, and a plain note. The
// 1000000 Hz lie far above the 24000 Hz that 48000 samples a second can carry.
const DeviceRow kDeviceRows[] = {
    {"NoDeviceTuneNote", kNoDevice, 100, 30},  {"NoDeviceNoFrequency", kNoDevice, 0, 10},
    {"NoDeviceNoDuration", kNoDevice, 440, 0}, {"TuneNote", "null", 100, 30},
    {"NoteOfManyChunks", "null", 440, 120},    {"NoFrequency", "null", 0, 10},
    {"AboveHearing", "null", 1000000, 10},     {"NoDuration", "null", 440, 0},
};

INSTANTIATE_TEST_SUITE_P(Beeps, BeepOnDevice, testing::ValuesIn(kDeviceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ALSA's file plugin writes the stream to a file, which this process holds open exactly while
// the stream is open; a second open of the stream would start the file again.
class BeepStream : public testing::Test {
 protected:
  // In raw form the file holds samples and no header, so its size can be compared with the length
  // of the notes.
  void SetUp() override { zyl::testing::SetBeepDevice("file:'" + raw_.string() + "',raw"); }
  void TearDown() override { zyl::testing::SetBeepDevice(""); }

  bool StreamOpen() const {
    // Linux lists each open file of the process here as a link to its path. A descriptor may close
    // while the list is being read; the error code then leaves an empty path that matches nothing,
    // instead of throwing.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::read_symlink(fd.path(), error) == raw_) return true;
    }
    return false;
  }

  bool StreamClosesWithin(std::chrono::seconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (StreamOpen() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asks once more after the loop, so a stream that closes during the last pause still counts as
    // closed.
    return !StreamOpen();
  }

  // The size is final only once the stream is closed, so the tests wait for that first.
  std::uintmax_t BytesWritten() const { return std::filesystem::file_size(raw_); }

  static constexpr ULONG kNoteMs = 40;
  // 48000 samples a second for 40 ms are 1920 samples, and at two bytes each 3840 bytes.
  static constexpr std::uintmax_t kNoteBytes = 48000 * kNoteMs / 1000 * sizeof(std::int16_t);
  zyl::testing::TempDir dir_;
  // Must stay below dir_, since members are initialised in the order they are declared.
  std::filesystem::path raw_ = dir_.path() / "tune.raw";
};

TEST_F(BeepStream, StaysOpenThroughATuneAndIsFreedAfterIt) {
  for (const ULONG freq : {100U, 150U, 200U}) ASSERT_EQ(DosBeep(freq, kNoteMs), NO_ERROR);
  EXPECT_TRUE(StreamOpen()) << "the stream waits for the tune's next beep";
  ASSERT_TRUE(StreamClosesWithin(std::chrono::seconds(5)));
  // Opening again starts the file anew, so a stream for each beep would leave 3840 bytes here and
  // not 11520.
  EXPECT_EQ(BytesWritten(), 3 * kNoteBytes) << "one stream carries the whole tune";

  ASSERT_EQ(DosBeep(440, kNoteMs), NO_ERROR);
  ASSERT_TRUE(StreamClosesWithin(std::chrono::seconds(5)));
  // The file has shrunk from three notes to one, which shows that the stream was opened anew.
  EXPECT_EQ(BytesWritten(), kNoteBytes) << "the next tune opens the device again";
}

}  // namespace
