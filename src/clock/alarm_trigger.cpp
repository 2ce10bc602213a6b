// The alarm rings once in its minute: with a beep tune or a system-modal message box.
#include "clock/alarm_trigger.h"

#include <optional>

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

// The minute of a clock reading, whole enough that a reading a day apart differs.
struct MinuteStamp {
  USHORT year;
  UCHAR month;
  UCHAR day;
  UCHAR hours;
  UCHAR minutes;
  bool operator==(const MinuteStamp&) const = default;
};

// Written and read only by the statistics run.
std::optional<MinuteStamp> previousReading;

MinuteStamp StampOf(const DATETIME& reading) {
  return {reading.year, reading.month, reading.day, reading.hours, reading.minutes};
}

// A run rings when it is the first in its minute. The first run after start-up has nothing to
// compare with: only second 0 counts then, so starting within the alarm minute does not ring.
bool FirstRunOfMinute(const DATETIME& reading) {
  const MinuteStamp stamp = StampOf(reading);
  const bool first = previousReading ? *previousReading != stamp : reading.seconds == 0;
  previousReading = stamp;
  return first;
}

// Alarm hour 24 is the hour the clock calls 0.
bool InAlarmMinute(const DATETIME& reading, const DATETIME& alarm) {
  return alarm.hours % 24 == reading.hours && alarm.minutes == reading.minutes;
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
  const bool firstOfMinute = FirstRunOfMinute(reading);
  if (AlarmActivated.load(std::memory_order_relaxed) != 1 || !firstOfMinute ||
      !InAlarmMinute(reading, Alarm1.load())) {
    return;
  }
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

void ResetAlarmTrigger() { previousReading.reset(); }
