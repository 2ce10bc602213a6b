// The keys of the profile's application "Zyloran", in the order a save writes them ("Swapfile"
// is written alone, at start-up), with their forms and the text a missing key reads as. The
// reader, the writer and the tests take the keys from here; the end-to-end scripts read this
// table as it stands, one key to a line.
#pragma once

enum class KeyForm { kTextNumber, kDataNumber, kText };

struct ProfileKey {
  const char* name;
  KeyForm form;
  const char* missing;  // what a missing key reads as
};

enum class Key {
  kXPosition,
  kYPosition,
  kPlanetsOn,
  kCurPlanet,
  kRandomPlanet,
  kRandomBorders,
  kTitleBarHidden,
  kStatsOn,
  kStatsRandom,
  kStatsBoth,
  kStatsType,
  kSwapFileCalcType,
  kUnHideOnExit,
  kAlarmHours,
  kAlarmMinutes,
  kAlarmSavedHours,
  kAlarmSavedMinutes,
  kAlarmActive,
  kOffset,
  kAmPm,
  kOffsetType,
  kAlarmType,
  kPlanetTimer,
  kAlarmMessage,
  kDirection,
  kFontType,
  kStarType,
  kStarsActive,
  kAboutActive,
  kPointersActive,
  kSwapfile,
};

// In the order of Key.
inline constexpr ProfileKey kProfileKeys[] = {
    {"XPosition", KeyForm::kTextNumber, "5"},
    {"YPosition", KeyForm::kTextNumber, "5"},
    {"PlanetsOn", KeyForm::kTextNumber, "1"},
    {"CurPlanet", KeyForm::kTextNumber, "107"},
    {"RandomPlanet", KeyForm::kTextNumber, "1"},
    {"RandomBorders", KeyForm::kTextNumber, "1"},
    {"TitleBarHidden", KeyForm::kTextNumber, "0"},
    {"StatsOn", KeyForm::kTextNumber, "1"},
    {"StatsRandom", KeyForm::kTextNumber, "0"},
    {"StatsBoth", KeyForm::kDataNumber, "0"},
    {"StatsType", KeyForm::kDataNumber, "6132"},
    {"SwapFileCalcType", KeyForm::kDataNumber, "1"},
    {"UnHideOnExit", KeyForm::kDataNumber, "1"},
    {"AlarmHours", KeyForm::kDataNumber, "12"},
    {"AlarmMinutes", KeyForm::kDataNumber, "0"},
    {"AlarmSavedHours", KeyForm::kDataNumber, "12"},
    {"AlarmSavedMinutes", KeyForm::kDataNumber, "0"},
    {"AlarmActive", KeyForm::kDataNumber, "0"},
    {"Offset", KeyForm::kDataNumber, "0"},
    {"AmPm", KeyForm::kDataNumber, "1"},
    {"OffsetType", KeyForm::kDataNumber, "1"},
    {"AlarmType", KeyForm::kDataNumber, "1"},
    {"PlanetTimer", KeyForm::kDataNumber, "500"},
    {"AlarmMessage", KeyForm::kText, "Alarm is ringing!"},
    {"Direction", KeyForm::kDataNumber, "1"},
    {"FontType", KeyForm::kDataNumber, "6192"},
    {"StarType", KeyForm::kDataNumber, "6172"},
    {"StarsActive", KeyForm::kDataNumber, "0"},
    {"AboutActive", KeyForm::kDataNumber, "1"},
    {"PointersActive", KeyForm::kDataNumber, "1"},
    {"Swapfile", KeyForm::kText, "C:\\os2\\system"},
};

static_assert(sizeof kProfileKeys / sizeof kProfileKeys[0] == static_cast<int>(Key::kSwapfile) + 1);

constexpr const ProfileKey& ProfileKeyOf(Key key) { return kProfileKeys[static_cast<int>(key)]; }
