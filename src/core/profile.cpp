// The settings in the profile: load at start-up, save on "Save Now", the swap directory at
// every start.
#include "core/profile.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/ids.h"
#include "core/profile_keys.h"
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

// Each key in the form and with the default of the table.
LONG LoadNumber(Key key) {
  const ProfileKey& stored = ProfileKeyOf(key);
  if (stored.form == KeyForm::kTextNumber) return QueryTextNumber(stored.name, stored.missing);
  return QueryDataNumber(stored.name, TextToLong(stored.missing));
}

void LoadText(Key key, char* field, std::size_t fieldSize) {
  const ProfileKey& stored = ProfileKeyOf(key);
  QueryText(stored.name, stored.missing, field, fieldSize);
}

bool SaveNumber(Key key, LONG value) {
  const ProfileKey& stored = ProfileKeyOf(key);
  return stored.form == KeyForm::kTextNumber ? WriteTextNumber(stored.name, value)
                                             : WriteDataNumber(stored.name, value);
}

bool SaveText(Key key, PCSZ text) { return WriteText(ProfileKeyOf(key).name, text); }

// Fields narrower than the stored number keep only its low bits.
SHORT CutToShort(LONG value) { return static_cast<SHORT>(static_cast<USHORT>(value)); }
UCHAR CutToByte(LONG value) { return static_cast<UCHAR>(value); }

void LoadWindowShellNumbers() {
  InitialXPos = LoadNumber(Key::kXPosition);
  InitialYPos = LoadNumber(Key::kYPosition);
  PlanetsOn = static_cast<BOOL>(LoadNumber(Key::kPlanetsOn));
  CurPlanet.store(LoadNumber(Key::kCurPlanet), std::memory_order_relaxed);
  RandomPlanet.store(static_cast<BOOL>(LoadNumber(Key::kRandomPlanet)), std::memory_order_relaxed);
  RandomBorders = static_cast<BOOL>(LoadNumber(Key::kRandomBorders));
  TitleBarHidden = static_cast<BOOL>(LoadNumber(Key::kTitleBarHidden));
  StatsOn = static_cast<BOOL>(LoadNumber(Key::kStatsOn));
  StatsRandom.store(static_cast<BOOL>(LoadNumber(Key::kStatsRandom)), std::memory_order_relaxed);
  StatsBoth.store(static_cast<BOOL>(LoadNumber(Key::kStatsBoth)), std::memory_order_relaxed);
  UnHideOnExit = static_cast<BOOL>(LoadNumber(Key::kUnHideOnExit));
  if (UnHideOnExit != 0) {
    TitleBarHidden = 0;
  }
}

void LoadAlarm() {
  DATETIME alarm = Alarm1.load();
  alarm.hours = CutToByte(LoadNumber(Key::kAlarmHours));
  alarm.minutes = CutToByte(LoadNumber(Key::kAlarmMinutes));
  Alarm1.store(alarm);
  Alarm1Saved.hours = CutToByte(LoadNumber(Key::kAlarmSavedHours));
  Alarm1Saved.minutes = CutToByte(LoadNumber(Key::kAlarmSavedMinutes));
  AlarmActivated.store(static_cast<BOOL>(LoadNumber(Key::kAlarmActive)), std::memory_order_relaxed);
  Offset = LoadNumber(Key::kOffset);
  AlarmMessageText message{};
  LoadText(Key::kAlarmMessage, message.data(), message.size());
  AlarmMessage.store(message);
  AmPm = static_cast<BOOL>(LoadNumber(Key::kAmPm));
  OffsetType = static_cast<BOOL>(LoadNumber(Key::kOffsetType));
  AlarmType.store(static_cast<BOOL>(LoadNumber(Key::kAlarmType)), std::memory_order_relaxed);
}

void LoadDisplayChoices() {
  PlanetTimer = CutToShort(LoadNumber(Key::kPlanetTimer));
  Direction.store(static_cast<BOOL>(LoadNumber(Key::kDirection)), std::memory_order_relaxed);
  FontType = static_cast<BOOL>(LoadNumber(Key::kFontType));
  StarType.store(CutToShort(LoadNumber(Key::kStarType)), std::memory_order_relaxed);
  StarsActive.store(static_cast<BOOL>(LoadNumber(Key::kStarsActive)), std::memory_order_relaxed);
  StatsType.store(CutToShort(LoadNumber(Key::kStatsType)), std::memory_order_relaxed);
  SelectSwapMethod(static_cast<BOOL>(LoadNumber(Key::kSwapFileCalcType)));
  AboutOn = static_cast<BOOL>(LoadNumber(Key::kAboutActive));
  PointerOn = static_cast<BOOL>(LoadNumber(Key::kPointersActive));
}

// A directory too long for the field is refused: the start value stands and the swap check
// asks for one, showing the stored text, which the profile keeps meanwhile.
void LoadSwapDirectory() {
  QueryBuffer directory{};
  LoadText(Key::kSwapfile, directory, sizeof directory);
  const std::size_t length = std::strlen(directory);
  const bool fits = length <= kMaxSwapDirectoryLength;
  StoredSwapFilePath[0] = '\0';
  std::memcpy(fits ? SWAPFILE : StoredSwapFilePath, directory, length + 1);
}

LONG AsLong(BOOL value) { return static_cast<LONG>(value); }

bool SavePosition() {
  WinQueryWindowPos(hwndFrame.load(std::memory_order_relaxed), &PlanetPosition);
  return SaveNumber(Key::kXPosition, PlanetPosition.x) &&
         SaveNumber(Key::kYPosition, PlanetPosition.y);
}

bool SaveWindowShellNumbers() {
  return SaveNumber(Key::kPlanetsOn, AsLong(PlanetsOn)) &&
         SaveNumber(Key::kCurPlanet, CurPlanet.load(std::memory_order_relaxed)) &&
         SaveNumber(Key::kRandomPlanet, AsLong(RandomPlanet.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kRandomBorders, AsLong(RandomBorders)) &&
         SaveNumber(Key::kTitleBarHidden, UnHideOnExit != 0 ? 0 : AsLong(TitleBarHidden)) &&
         SaveNumber(Key::kStatsOn, AsLong(StatsOn)) &&
         SaveNumber(Key::kStatsRandom, AsLong(StatsRandom.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kStatsBoth, AsLong(StatsBoth.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kStatsType, StatsType.load(std::memory_order_relaxed)) &&
         SaveNumber(Key::kSwapFileCalcType,
                    AsLong(SwapFileCalcType.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kUnHideOnExit, AsLong(UnHideOnExit));
}

bool SaveAlarm() {
  const DATETIME alarm = Alarm1.load();
  return SaveNumber(Key::kAlarmHours, alarm.hours) &&
         SaveNumber(Key::kAlarmMinutes, alarm.minutes) &&
         SaveNumber(Key::kAlarmSavedHours, Alarm1Saved.hours) &&
         SaveNumber(Key::kAlarmSavedMinutes, Alarm1Saved.minutes) &&
         SaveNumber(Key::kAlarmActive, AsLong(AlarmActivated.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kOffset, Offset) && SaveNumber(Key::kAmPm, AsLong(AmPm)) &&
         SaveNumber(Key::kOffsetType, AsLong(OffsetType)) &&
         SaveNumber(Key::kAlarmType, AsLong(AlarmType.load(std::memory_order_relaxed)));
}

bool SaveDisplayChoices() {
  return SaveNumber(Key::kPlanetTimer, PlanetTimer) &&
         SaveText(Key::kAlarmMessage, AlarmMessage.load().data()) &&
         SaveNumber(Key::kDirection, AsLong(Direction.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kFontType, AsLong(FontType)) &&
         SaveNumber(Key::kStarType, StarType.load(std::memory_order_relaxed)) &&
         SaveNumber(Key::kStarsActive, AsLong(StarsActive.load(std::memory_order_relaxed))) &&
         SaveNumber(Key::kAboutActive, AsLong(AboutOn)) &&
         SaveNumber(Key::kPointersActive, AsLong(PointerOn));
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
  SaveText(Key::kSwapfile, reinterpret_cast<PCSZ>(directory));
}
