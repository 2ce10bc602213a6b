// The time above the weekday with the date, in the user's country formats.
#include "clock/time_date.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "platform/dos.h"
#include "platform/gpi.h"
#include "platform/nls.h"

namespace {

// Reads the clock, publishes the reading in datetime and draws it as two lines of text.
// TimeDateUpdate runs the whole path: it fetches the country record, which is cached after the
// first call, cuts the year to two digits, and lets FormatDate and FormatTime fill one shared
// buffer in turn. The stored reading is also the one CheckAlarm later compares with the alarm
// time.
constexpr LONG kTextX = 75;
constexpr UCHAR kTwentyFourHourClock = 0x01;
constexpr char kTwentyFourHourFormat[] = "%02d%s%02d%s%02d ";
constexpr char kTwelveHourFormat[] = "%d%s%02d%s%02d %cm ";

// Read once per process; a failed query leaves the all-zero record.
COUNTRYINFO CountryInfo() {
  if (fHaveCtryInfo.load(std::memory_order_relaxed) == FALSE) {
    COUNTRYINFO info{};
    ULONG length = 0;
    if (DosQueryCtryInfo(sizeof info, &ctrycode, &info, &length) != NO_ERROR) {
      info = COUNTRYINFO{};
    }
    ctryinfo.store(info);
    // Set after a failed query too, so the query is not repeated. The zero record then gives
    // month-first dates, a 12-hour clock and empty separators.
    fHaveCtryInfo.store(TRUE, std::memory_order_relaxed);
  }
  return ctryinfo.load();
}

struct Separator {
  char text[2];
};
// Takes the first character only and adds its own terminator, so "%s" never runs past the two-byte
// field.
Separator SeparatorOf(const CHAR (&field)[2]) { return {{field[0], '\0'}}; }

void FormatDate(char* line, std::size_t size, const DATETIME& now, const COUNTRYINFO& info) {
  // The remainder keeps the index inside the seven names.
  const char* day = szNamesOfDays[now.weekday % 7];
  const Separator separator = SeparatorOf(info.szDateSeparator);
  int first = now.year;
  int second = now.month;
  int third = now.day;
  // With "/" as separator, 7 March of year 96 gives 3/07/96 for format 0, 7/03/96 for format 1 and
  // 96/03/07 for other values.
  if (info.fsDateFmt == 0) {
    first = now.month;
    second = now.day;
    third = now.year;
  } else if (info.fsDateFmt == 1) {
    first = now.day;
    second = now.month;
    third = now.year;
  }
  std::snprintf(line, size, szDateFormat, day, first, separator.text, second, separator.text,
                third);
}

void FormatTime(char* line, std::size_t size, const DATETIME& now, const COUNTRYINFO& info) {
  const Separator separator = SeparatorOf(info.szTimeSeparator);
  if ((info.fsTimeFmt & kTwentyFourHourClock) != 0) {
    std::snprintf(line, size, kTwentyFourHourFormat, now.hours, separator.text, now.minutes,
                  separator.text, now.seconds);
    return;
  }
  // Maps 0 to 12, 12 to 12 and 13 to 1; adding 11 before the remainder avoids an hour 0.
  const int hourShown = (now.hours + 11) % 12 + 1;
  const char letter = now.hours / 12 != 0 ? 'p' : 'a';
  std::snprintf(line, size, kTwelveHourFormat, hourShown, separator.text, now.minutes,
                separator.text, now.seconds, letter);
}

void DrawLine(HPS hps, LONG y, const char* line) {
  const POINTL start{kTextX, y};
  GpiCharStringAt(hps, &start, static_cast<LONG>(std::strlen(line)), line);
}

}  // namespace

void TimeDateUpdate(HWND /*hwnd*/, HPS hps) {
  const COUNTRYINFO info = CountryInfo();
  DATETIME now{};
  DosGetDateTime(&now);
  // Has to come before the store, since both the date line and the alarm's minute stamps use the
  // two-digit year.
  now.year = static_cast<USHORT>(now.year % 100);
  datetime.store(now);

  const LONG height = cyClient.load(std::memory_order_relaxed);
  char szBuffer[32] = {};
  FormatDate(szBuffer, sizeof szBuffer, now, info);
  GpiSetColor(hps, CLR_WHITE);
  // Divides before multiplying: a height of 99 gives 38 here and 72 for the time. Presentation
  // Manager counts y from the bottom, so the time stands above the date.
  DrawLine(hps, (height / 5) * 2, szBuffer);
  FormatTime(szBuffer, sizeof szBuffer, now, info);
  DrawLine(hps, (height / 4) * 3, szBuffer);
}
