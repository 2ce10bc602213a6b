#include "clock/time_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "platform/testing/dos_seams.h"
#include "stats/frame_fixture.h"

namespace {

using zyl::testing::PixelRect;

constexpr PixelRect kClockArea{74, 1, 258, 64};

struct ClockRow {
  const char* name;
  ULONG dateOrder;
  bool twentyFourHours;
  DATETIME reading;  // hours, minutes, seconds, hundredths, day, month, year, timezone, weekday
  const char* dateLine;
  const char* timeLine;
};
const ClockRow kClockRows[] = {
    {"MonthDayYear", 0, true, {13, 7, 9, 0, 5, 12, 1994, 0, 1}, "Mon  12/05/94 ", "13:07:09 "},
    {"DayMonthYear", 1, false, {13, 7, 9, 0, 5, 12, 1994, 0, 1}, "Mon  5/12/94 ", "1:07:09 pm "},
    {"YearMonthDay", 2, true, {13, 7, 9, 0, 5, 12, 1994, 0, 1}, "Mon  94/12/05 ", "13:07:09 "},
    {"YearUnpadded", 2, true, {0, 0, 0, 0, 1, 1, 2005, 0, 6}, "Sat  5/01/01 ", "00:00:00 "},
    {"MidnightIsTwelveAm",
     0,
     false,
     {0, 0, 0, 0, 1, 1, 2005, 0, 6},
     "Sat  1/01/05 ",
     "12:00:00 am "},
    {"NoonIsTwelvePm",
     1,
     false,
     {12, 0, 0, 0, 31, 12, 1999, 0, 5},
     "Fri  31/12/99 ",
     "12:00:00 pm "},
    {"OtherOrderIsYearFirst",
     7,
     true,
     {23, 59, 59, 0, 29, 2, 2000, 0, 2},
     "Tue  0/02/29 ",
     "23:59:59 "},
};

class ClockFixture : public zyl::testing::FrameFixture {
 protected:
  // Country settings taken as already read, so the row's formats apply.
  static void UseCountry(ULONG dateOrder, bool twentyFourHours, char dateSep, char timeSep) {
    COUNTRYINFO info{};
    info.fsDateFmt = dateOrder;
    info.szDateSeparator[0] = dateSep;
    info.szTimeSeparator[0] = timeSep;
    info.fsTimeFmt = twentyFourHours ? 1 : 0;
    ctryinfo.store(info);
    fHaveCtryInfo = TRUE;
  }

  std::vector<LONG> Drawn() {
    ClearStatisticsArea();
    const HPS hps = WinGetPS(frame_);
    TimeDateUpdate(frame_, hps);
    WinReleasePS(hps);
    zyl::testing::PumpMessages();
    return zyl::testing::Snapshot(frame_, kClockArea);
  }

  // Both lines drawn alone in white at their places: date at y = 24, time at y = 48.
  std::vector<LONG> Expected(const std::string& dateLine, const std::string& timeLine) {
    ClearStatisticsArea();
    const HPS hps = WinGetPS(frame_);
    GpiSetColor(hps, CLR_WHITE);
    const POINTL datePlace{75, 24};
    const POINTL timePlace{75, 48};
    GpiCharStringAt(hps, &datePlace, static_cast<LONG>(dateLine.size()), dateLine.c_str());
    GpiCharStringAt(hps, &timePlace, static_cast<LONG>(timeLine.size()), timeLine.c_str());
    WinReleasePS(hps);
    zyl::testing::PumpMessages();
    return zyl::testing::Snapshot(frame_, kClockArea);
  }
};

class TimeDateTest : public ClockFixture, public ::testing::WithParamInterface<ClockRow> {};

TEST_P(TimeDateTest, LinesInTheCountryFormatsAtTheirPlaces) {
  const ClockRow& row = GetParam();
  UseCountry(row.dateOrder, row.twentyFourHours, '/', ':');
  zyl::testing::SetFixedClock(row.reading);
  const std::vector<LONG> drawn = Drawn();
  EXPECT_EQ(drawn, Expected(row.dateLine, row.timeLine));
  const DATETIME stored = datetime.load();
  EXPECT_EQ(stored.year, row.reading.year % 100);
  EXPECT_EQ(stored.minutes, row.reading.minutes);
}

INSTANTIATE_TEST_SUITE_P(Formats, TimeDateTest, ::testing::ValuesIn(kClockRows),
                         [](const auto& info) { return std::string(info.param.name); });

using TimeDateCountryTest = ClockFixture;

// The record read at the first call stays: a later change of it by anyone is what is used,
// and the query is not made again.
TEST_F(TimeDateCountryTest, CountryInformationIsReadOnce) {
  zyl::testing::SetFixedClock(DATETIME{9, 5, 0, 0, 5, 12, 1994, 0, 1});
  fHaveCtryInfo = FALSE;
  Drawn();
  EXPECT_EQ(fHaveCtryInfo, TRUE);
  UseCountry(1, true, '-', '.');
  EXPECT_EQ(Drawn(), Expected("Mon  5-12-94 ", "09.05.00 "));
}

// A failed query leaves the all-zero record: month first, no separators, 12-hour clock.
TEST_F(TimeDateCountryTest, ZeroCountryRecordRunsTheDigitsTogether) {
  zyl::testing::SetFixedClock(DATETIME{9, 5, 0, 0, 5, 12, 1994, 0, 1});
  ctryinfo.store(COUNTRYINFO{});
  fHaveCtryInfo = TRUE;
  EXPECT_EQ(Drawn(), Expected("Mon  120594 ", "90500 am "));
}

}  // namespace
