// The settings in the profile: load at start-up, save on "Save Now", the swap directory at
// every start.
#include "core/profile.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/ids.h"
#include "core/state.h"
#include "platform/prf.h"
#include "platform/win.h"

namespace {

constexpr PCSZ kApp = "Zyloran";
constexpr ULONG kQueryBufferSize = 50;
constexpr ULONG kDataNumberSize = 100;
constexpr std::size_t kMaxSwapDirectoryLength = 16;  // leaves room for "\SWAPPER.DAT"
constexpr std::size_t kSaveFailureTextSize = 512;

using QueryBuffer = char[kQueryBufferSize];

LONG QueryTextNumber(PCSZ key, PCSZ defaultText) {
  QueryBuffer text{};
  PrfQueryProfileString(hini, kApp, key, defaultText, text, kQueryBufferSize);
  text[kQueryBufferSize - 1] = '\0';
  return TextToLong(text);
}

LONG QueryDataNumber(PCSZ key, LONG defaultNumber) {
  return PrfQueryProfileInt(hini, kApp, key, defaultNumber);
}

// The text value cut to fit a field of fieldSize bytes.
void QueryText(PCSZ key, PCSZ defaultText, char* field, std::size_t fieldSize) {
  QueryBuffer text{};
  PrfQueryProfileString(hini, kApp, key, defaultText, text, kQueryBufferSize);
  text[kQueryBufferSize - 1] = '\0';
  std::memset(field, 0, fieldSize);
  std::string_view(text).copy(field, fieldSize - 1);
}

bool WriteTextNumber(PCSZ key, LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return PrfWriteProfileString(hini, kApp, key, text) != FALSE;
}

bool WriteDataNumber(PCSZ key, LONG value) {
  char block[kDataNumberSize] = {};
  std::snprintf(block, sizeof block, "%d", value);
  return PrfWriteProfileData(hini, kApp, key, block, kDataNumberSize) != FALSE;
}

bool WriteText(PCSZ key, PCSZ text) {
  return PrfWriteProfileString(hini, kApp, key, text) != FALSE;
}

// Fields narrower than the stored number keep only its low bits.
SHORT CutToShort(LONG value) { return static_cast<SHORT>(static_cast<USHORT>(value)); }
UCHAR CutToByte(LONG value) { return static_cast<UCHAR>(value); }

void LoadWindowShellNumbers() {
  InitialXPos = QueryTextNumber("XPosition", "5");
  InitialYPos = QueryTextNumber("YPosition", "5");
  PlanetsOn = static_cast<BOOL>(QueryTextNumber("PlanetsOn", "1"));
  CurPlanet.store(QueryTextNumber("CurPlanet", "107"), std::memory_order_relaxed);
  RandomPlanet.store(static_cast<BOOL>(QueryTextNumber("RandomPlanet", "1")),
                     std::memory_order_relaxed);
  RandomBorders = static_cast<BOOL>(QueryTextNumber("RandomBorders", "1"));
  TitleBarHidden = static_cast<BOOL>(QueryTextNumber("TitleBarHidden", "0"));
  StatsOn = static_cast<BOOL>(QueryTextNumber("StatsOn", "1"));
  StatsRandom.store(static_cast<BOOL>(QueryTextNumber("StatsRandom", "0")),
                    std::memory_order_relaxed);
  StatsBoth.store(static_cast<BOOL>(QueryDataNumber("StatsBoth", 0)), std::memory_order_relaxed);
  UnHideOnExit = static_cast<BOOL>(QueryDataNumber("UnHideOnExit", 1));
  if (UnHideOnExit != 0) {
    TitleBarHidden = 0;
  }
}

void LoadAlarm() {
  DATETIME alarm = Alarm1.load();
  alarm.hours = CutToByte(QueryDataNumber("AlarmHours", 12));
  alarm.minutes = CutToByte(QueryDataNumber("AlarmMinutes", 0));
  Alarm1.store(alarm);
  Alarm1Saved.hours = CutToByte(QueryDataNumber("AlarmSavedHours", 12));
  Alarm1Saved.minutes = CutToByte(QueryDataNumber("AlarmSavedMinutes", 0));
  AlarmActivated.store(static_cast<BOOL>(QueryDataNumber("AlarmActive", 0)),
                       std::memory_order_relaxed);
  Offset = QueryDataNumber("Offset", 0);
  AlarmMessageText message{};
  QueryText("AlarmMessage", "Alarm is ringing!", message.data(), message.size());
  AlarmMessage.store(message);
  AmPm = static_cast<BOOL>(QueryDataNumber("AmPm", 1));
  OffsetType = static_cast<BOOL>(QueryDataNumber("OffsetType", 1));
  AlarmType.store(static_cast<BOOL>(QueryDataNumber("AlarmType", 1)), std::memory_order_relaxed);
}

void LoadDisplayChoices() {
  PlanetTimer = CutToShort(QueryDataNumber("PlanetTimer", 500));
  Direction.store(static_cast<BOOL>(QueryDataNumber("Direction", 1)), std::memory_order_relaxed);
  FontType = static_cast<BOOL>(QueryDataNumber("FontType", IDM_FONT_ZYLORAN));
  StarType.store(CutToShort(QueryDataNumber("StarType", IDM_STARS_TYPE1)),
                 std::memory_order_relaxed);
  StarsActive.store(static_cast<BOOL>(QueryDataNumber("StarsActive", 0)),
                    std::memory_order_relaxed);
  StatsType.store(CutToShort(QueryDataNumber("StatsType", IDM_STATS_NUMERICAL)),
                  std::memory_order_relaxed);
  SelectSwapMethod(static_cast<BOOL>(QueryDataNumber("SwapFileCalcType", 1)));
  AboutOn = static_cast<BOOL>(QueryDataNumber("AboutActive", 1));
  PointerOn = static_cast<BOOL>(QueryDataNumber("PointersActive", 1));
}

// A directory too long for the field is refused: the start value stands and the swap check
// asks for one, showing the stored text, which the profile keeps meanwhile.
void LoadSwapDirectory() {
  QueryBuffer directory{};
  QueryText("Swapfile", "C:\\os2\\system", directory, sizeof directory);
  const std::size_t length = std::strlen(directory);
  const bool fits = length <= kMaxSwapDirectoryLength;
  StoredSwapFilePath[0] = '\0';
  std::memcpy(fits ? SWAPFILE : StoredSwapFilePath, directory, length + 1);
}

LONG AsLong(BOOL value) { return static_cast<LONG>(value); }

bool SavePosition() {
  WinQueryWindowPos(hwndFrame.load(std::memory_order_relaxed), &PlanetPosition);
  return WriteTextNumber("XPosition", PlanetPosition.x) &&
         WriteTextNumber("YPosition", PlanetPosition.y);
}

bool SaveWindowShellNumbers() {
  return WriteTextNumber("PlanetsOn", AsLong(PlanetsOn)) &&
         WriteTextNumber("CurPlanet", CurPlanet.load(std::memory_order_relaxed)) &&
         WriteTextNumber("RandomPlanet", AsLong(RandomPlanet.load(std::memory_order_relaxed))) &&
         WriteTextNumber("RandomBorders", AsLong(RandomBorders)) &&
         WriteTextNumber("TitleBarHidden", UnHideOnExit != 0 ? 0 : AsLong(TitleBarHidden)) &&
         WriteTextNumber("StatsOn", AsLong(StatsOn)) &&
         WriteTextNumber("StatsRandom", AsLong(StatsRandom.load(std::memory_order_relaxed))) &&
         WriteDataNumber("StatsBoth", AsLong(StatsBoth.load(std::memory_order_relaxed))) &&
         WriteDataNumber("StatsType", StatsType.load(std::memory_order_relaxed)) &&
         WriteDataNumber("SwapFileCalcType",
                         AsLong(SwapFileCalcType.load(std::memory_order_relaxed))) &&
         WriteDataNumber("UnHideOnExit", AsLong(UnHideOnExit));
}

bool SaveAlarm() {
  const DATETIME alarm = Alarm1.load();
  return WriteDataNumber("AlarmHours", alarm.hours) &&
         WriteDataNumber("AlarmMinutes", alarm.minutes) &&
         WriteDataNumber("AlarmSavedHours", Alarm1Saved.hours) &&
         WriteDataNumber("AlarmSavedMinutes", Alarm1Saved.minutes) &&
         WriteDataNumber("AlarmActive", AsLong(AlarmActivated.load(std::memory_order_relaxed))) &&
         WriteDataNumber("Offset", Offset) && WriteDataNumber("AmPm", AsLong(AmPm)) &&
         WriteDataNumber("OffsetType", AsLong(OffsetType)) &&
         WriteDataNumber("AlarmType", AsLong(AlarmType.load(std::memory_order_relaxed)));
}

bool SaveDisplayChoices() {
  return WriteDataNumber("PlanetTimer", PlanetTimer) &&
         WriteText("AlarmMessage", AlarmMessage.load().data()) &&
         WriteDataNumber("Direction", AsLong(Direction.load(std::memory_order_relaxed))) &&
         WriteDataNumber("FontType", AsLong(FontType)) &&
         WriteDataNumber("StarType", StarType.load(std::memory_order_relaxed)) &&
         WriteDataNumber("StarsActive", AsLong(StarsActive.load(std::memory_order_relaxed))) &&
         WriteDataNumber("AboutActive", AsLong(AboutOn)) &&
         WriteDataNumber("PointersActive", AsLong(PointerOn));
}

void ReportFailedSave() {
  PRFERRORINFO error{};
  PrfQueryProfileError(hini, &error);
  char text[kSaveFailureTextSize];
  std::snprintf(text, sizeof text, "The settings could not be saved.\n\nFile: %s\nReason: %s",
                error.szFile, error.szReason);
  WinMessageBox(HWND_DESKTOP, hwndFrame.load(std::memory_order_relaxed), text,
                reinterpret_cast<PCSZ>(szAppName), ID_MESSAGE_BOX, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

LONG TextToLong(PCSZ text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
    ++p;
  }
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') {
    ++p;
  }
  // Digits beyond the range wrap, as the low 32 bits of the number, instead of overflowing.
  ULONG magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10U + static_cast<ULONG>(*p - '0');
  }
  return static_cast<LONG>(negative ? 0U - magnitude : magnitude);
}

void GetINIInfo() {
  LoadWindowShellNumbers();
  LoadAlarm();
  LoadDisplayChoices();
  LoadSwapDirectory();
}

// A save stops at the first write the profile refuses, and is put in the file before the user
// is answered; where it did not land, the layer has left the file as it was, and the user is told
// at once where and why.
void SaveINIInfo() {
  const bool written =
      SavePosition() && SaveWindowShellNumbers() && SaveAlarm() && SaveDisplayChoices();
  if (!written || PrfCommitProfile(hini) == FALSE) {
    ReportFailedSave();
  }
}

// A stored directory that was refused stays in the profile until another is accepted.
void SaveSwapInINI() {
  const UCHAR* directory = StoredSwapFilePath[0] != '\0' ? StoredSwapFilePath : SWAPFILE;
  WriteText("Swapfile", reinterpret_cast<PCSZ>(directory));
}
