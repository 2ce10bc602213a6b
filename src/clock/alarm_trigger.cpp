// The alarm rings once a day at its minute: with a beep tune or a system-modal message box.
#include "clock/alarm_trigger.h"

#include <atomic>
#include <optional>
#include <tuple>

#include "core/state.h"
#include "platform/dos.h"
#include "platform/win.h"

namespace {

constexpr BOOL kMusic = 1;
constexpr BOOL kMessageBox = 0;
constexpr LONG kPlanetWhileBoxIsUp = 297;
constexpr ULONG kBeepMs = 150;
constexpr ULONG kTune[] = {100, 150, 200, 100, 50, 100, 150, 100, 50};
// Five double lines (0xCD) before the title, six after.
constexpr const char kMessageTitle[] =
    "\xCD\xCD\xCD\xCD\xCD Zyloran v1.2 Message \xCD\xCD\xCD\xCD\xCD\xCD";

// A clock reading to the minute, ordered in time (the year as the clock record keeps it).
struct MinuteStamp {
  USHORT year;
  UCHAR month;
  UCHAR day;
  UCHAR hours;
  UCHAR minutes;
  bool operator==(const MinuteStamp&) const = default;
};

bool Earlier(const MinuteStamp& a, const MinuteStamp& b) {
  return std::tie(a.year, a.month, a.day, a.hours, a.minutes) <
         std::tie(b.year, b.month, b.day, b.hours, b.minutes);
}

// Written and read only by the statistics run.
std::optional<MinuteStamp> previousReading;
// The alarm minute that rang last: it comes again when the clock goes back, and does not ring
// twice.
std::optional<MinuteStamp> lastRung;
// Set by the window thread when the runs start again after a pause: the previous reading says
// nothing about the minutes in between.
std::atomic<bool> readingsInterrupted{false};

MinuteStamp StampOf(const DATETIME& reading) {
  return {reading.year, reading.month, reading.day, reading.hours, reading.minutes};
}

// The alarm's minute on the day of `day`; none for an alarm time that no clock shows. Alarm
// hour 24 (and 0, as entered) is the hour the clock calls 0.
std::optional<MinuteStamp> AlarmMinuteOn(const MinuteStamp& day, const DATETIME& alarm) {
  if (alarm.hours > 24 || alarm.minutes > 59) return std::nullopt;
  return MinuteStamp{day.year, day.month, day.day, static_cast<UCHAR>(alarm.hours % 24),
                     alarm.minutes};
}

// The alarm minute this run has reached: the one passed since the previous run, in its own
// minute or skipped over by a clock set forward. The first run (after start-up, or after
// statistics were off) reaches only its own minute, and only at second 0.
std::optional<MinuteStamp> AlarmMinuteReached(const DATETIME& reading, const DATETIME& alarm) {
  const MinuteStamp now = StampOf(reading);
  if (!previousReading) {
    const std::optional<MinuteStamp> today = AlarmMinuteOn(now, alarm);
    if (today && *today == now && reading.seconds == 0) return today;
    return std::nullopt;
  }
  for (const MinuteStamp& day : {now, *previousReading}) {
    const std::optional<MinuteStamp> moment = AlarmMinuteOn(day, alarm);
    if (moment && Earlier(*previousReading, *moment) && !Earlier(now, *moment)) return moment;
  }
  return std::nullopt;
}

void PlayTune() {
  for (const ULONG frequency : kTune) {
    DosBeep(frequency, kBeepMs);
  }
}

void ShowAlarmBox() {
  OldPlanet.store(static_cast<SHORT>(CurPlanet.load(std::memory_order_relaxed)),
                  std::memory_order_relaxed);
  CurPlanet.store(kPlanetWhileBoxIsUp, std::memory_order_relaxed);
  AlarmMessageText text = AlarmMessage.load();
  text.back() = '\0';
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.data(), kMessageTitle, 0,
                MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
  CurPlanet.store(OldPlanet.load(std::memory_order_relaxed), std::memory_order_relaxed);
  WinInvalidateRegion(hwndFrame.load(std::memory_order_relaxed), NULLHANDLE, FALSE);
}

}  // namespace

void CheckAlarm() {
  const DATETIME reading = datetime.load();
  if (readingsInterrupted.exchange(false, std::memory_order_relaxed)) previousReading.reset();
  const std::optional<MinuteStamp> reached = AlarmMinuteReached(reading, Alarm1.load());
  previousReading = StampOf(reading);
  if (AlarmActivated.load(std::memory_order_relaxed) != 1 || !reached || reached == lastRung) {
    return;
  }
  lastRung = reached;
  switch (AlarmType.load(std::memory_order_relaxed)) {
    case kMusic:
      PlayTune();
      break;
    case kMessageBox:
      ShowAlarmBox();
      break;
    default:
      break;
  }
}

void RestartAlarmReadings() { readingsInterrupted.store(true, std::memory_order_relaxed); }

void ResetAlarmTrigger() {
  previousReading.reset();
  lastRung.reset();
  readingsInterrupted.store(false, std::memory_order_relaxed);
}
