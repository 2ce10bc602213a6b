// Date and time: the host's local time, or the fixed reading a test has set.
#include <time.h>

#include <mutex>
#include <optional>

#include "platform/dos.h"
#include "platform/testing/dos_seams.h"

namespace {

std::mutex fixedClockMutex;
std::optional<DATETIME> fixedClock;

std::optional<DATETIME> FixedReading() {
  std::lock_guard<std::mutex> lock(fixedClockMutex);
  return fixedClock;
}

DATETIME HostReading() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DATETIME reading{};
  reading.hours = static_cast<UCHAR>(local.tm_hour);
  reading.minutes = static_cast<UCHAR>(local.tm_min);
  reading.seconds = static_cast<UCHAR>(local.tm_sec);
  reading.hundredths = static_cast<UCHAR>(now.tv_nsec / 10'000'000);
  reading.day = static_cast<UCHAR>(local.tm_mday);
  reading.month = static_cast<UCHAR>(local.tm_mon + 1);
  reading.year = static_cast<USHORT>(local.tm_year + 1900);
  // Minutes behind UTC, as the platform counts them (west of Greenwich is positive).
  reading.timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  reading.weekday = static_cast<UCHAR>(local.tm_wday);
  return reading;
}

}  // namespace

APIRET DosGetDateTime(DATETIME* pdt) {
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  const std::optional<DATETIME> fixed = FixedReading();
  *pdt = fixed ? *fixed : HostReading();
  return NO_ERROR;
}

namespace zyl::testing {

void SetFixedClock(std::optional<DATETIME> reading) {
  std::lock_guard<std::mutex> lock(fixedClockMutex);
  fixedClock = reading;
}

}  // namespace zyl::testing
