// The keys of the profile's application "Zyloran", in the order a save writes them ("Swapfile"
// is written alone, at start-up), with their forms, the text a missing key reads as and the
// variable each one loads into and saves from. The reader, the writer and the tests take the keys
// from here; the end-to-end scripts read this table as it stands, one key to a line.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/ids.h"
#include "core/state.h"
#include "platform/types.h"
#include "platform/win.h"

enum class KeyForm { kTextNumber, kDataNumber, kText };

// A text as the profile hands it over and takes it.
using ProfileText = std::array<char, 50>;

// How a key reaches its variable: a number key through number and setNumber, a text key through
// text and setText; the other pair stays empty.
enum class BoundPair { kNone, kNumber, kText };
struct Binding {
  BoundPair pair;
  LONG (*number)();
  void (*setNumber)(LONG value);
  ProfileText (*text)();
  void (*setText)(PCSZ value);
};

constexpr Binding Through(LONG (*number)(), void (*setNumber)(LONG)) {
  return {BoundPair::kNumber, number, setNumber, nullptr, nullptr};
}
constexpr Binding Through(ProfileText (*text)(), void (*setText)(PCSZ)) {
  return {BoundPair::kText, nullptr, nullptr, text, setText};
}

struct ProfileKey {
  const char* name;
  KeyForm form;
  const char* missing;  // what a missing key reads as
  Binding binding;
};

// ---- a variable of core/state.h as its key loads and saves it

template <typename T>
inline constexpr bool kIsAtomic = false;
template <typename T>
inline constexpr bool kIsAtomic<std::atomic<T>> = true;

template <typename T>
inline constexpr bool kIsSharedText = false;
template <std::size_t size>
inline constexpr bool kIsSharedText<Shared<std::array<char, size>>> = true;

template <auto& variable>
using VariableOf = std::remove_cvref_t<decltype(variable)>;

template <auto& variable>
LONG NumberOf() {
  if constexpr (kIsAtomic<VariableOf<variable>>) {
    return static_cast<LONG>(variable.load(std::memory_order_relaxed));
  } else {
    return static_cast<LONG>(variable);
  }
}

// A variable narrower than the stored number keeps its low bits.
template <auto& variable>
void SetNumber(LONG value) {
  using Variable = VariableOf<variable>;
  if constexpr (kIsAtomic<Variable>) {
    variable.store(static_cast<typename Variable::value_type>(value), std::memory_order_relaxed);
  } else {
    variable = static_cast<Variable>(value);
  }
}

// A field of a record, plain or Shared<> (taken whole, changed, put back).
template <auto& record, auto field>
LONG FieldOf() {
  if constexpr (requires { record.load(); }) {
    return static_cast<LONG>(record.load().*field);
  } else {
    return static_cast<LONG>(record.*field);
  }
}

template <auto& record, auto field>
void SetField(LONG value) {
  if constexpr (requires { record.load(); }) {
    auto whole = record.load();
    whole.*field = static_cast<std::remove_cvref_t<decltype(whole.*field)>>(value);
    record.store(whole);
  } else {
    record.*field = static_cast<std::remove_cvref_t<decltype(record.*field)>>(value);
  }
}

inline ProfileText CutToProfileText(std::string_view text) {
  ProfileText cut{};
  text.copy(cut.data(), cut.size() - 1);
  return cut;
}

template <auto& variable>
ProfileText TextOf() {
  return CutToProfileText(variable.load().data());
}

// A text longer than the field is cut to fit.
template <auto& variable>
void SetTextOf(PCSZ text) {
  decltype(variable.load()) field{};
  std::string_view(text).copy(field.data(), field.size() - 1);
  variable.store(field);
}

// A number variable, a Shared<> text field, or a field of a record.
template <auto& variable>
constexpr Binding Bound() {
  if constexpr (kIsSharedText<VariableOf<variable>>) {
    return Through(TextOf<variable>, SetTextOf<variable>);
  } else {
    return Through(NumberOf<variable>, SetNumber<variable>);
  }
}

template <auto& record, auto field>
constexpr Binding Bound() {
  return Through(FieldOf<record, field>, SetField<record, field>);
}

// ---- keys with a rule of their own

// A save records where the frame is now; a load gives the place the window opens at.
inline SWP QueryFramePosition() {
  WinQueryWindowPos(hwndFrame.load(std::memory_order_relaxed), &PlanetPosition);
  return PlanetPosition;
}
inline LONG FrameX() { return QueryFramePosition().x; }
inline LONG FrameY() { return QueryFramePosition().y; }
inline void OpenAtX(LONG x) { InitialXPos = x; }
inline void OpenAtY(LONG y) { InitialYPos = y; }

// Hidden controls that "Unhide on Exit" shows again are recorded shown; a loaded "Unhide on Exit"
// shows the controls loaded hidden before it.
inline LONG RecordedTitleBarHidden() {
  return UnHideOnExit != 0 ? 0 : static_cast<LONG>(TitleBarHidden);
}
inline void LoadUnHideOnExit(LONG value) {
  UnHideOnExit = static_cast<BOOL>(value);
  if (UnHideOnExit != 0) {
    TitleBarHidden = 0;
  }
}

// The swap levels come with the method.
inline void LoadSwapMethod(LONG value) { SelectSwapMethod(static_cast<BOOL>(value)); }

// A directory too long for the field is refused: the start value stands and the swap check asks
// for one, showing the stored text, which the profile keeps until another is accepted.
constexpr std::size_t kMaxSwapDirectoryLength = 16;  // leaves room for "\SWAPPER.DAT"
inline void LoadSwapDirectory(PCSZ directory) {
  const std::size_t length = std::strlen(directory);
  StoredSwapFilePath[0] = '\0';
  std::memcpy(length <= kMaxSwapDirectoryLength ? SWAPFILE : StoredSwapFilePath, directory,
              length + 1);
}
inline ProfileText KeptSwapDirectory() {
  const UCHAR* directory = StoredSwapFilePath[0] != '\0' ? StoredSwapFilePath : SWAPFILE;
  return CutToProfileText(reinterpret_cast<const char*>(directory));
}

// The digits of a menu command, as the text a missing key of that choice reads as.
template <USHORT command>
inline constexpr std::array<char, 8> kDigitsOf = [] {
  std::array<char, 8> digits{};
  std::size_t length = 1;
  for (USHORT rest = command / 10; rest != 0; rest /= 10) ++length;
  USHORT rest = command;
  for (std::size_t i = length; i > 0; --i, rest /= 10) {
    digits[i - 1] = static_cast<char>('0' + rest % 10);
  }
  return digits;
}();

// ---- the table

inline constexpr ProfileKey kProfileKeys[] = {
    {"XPosition", KeyForm::kTextNumber, "5", Through(FrameX, OpenAtX)},
    {"YPosition", KeyForm::kTextNumber, "5", Through(FrameY, OpenAtY)},
    {"PlanetsOn", KeyForm::kTextNumber, "1", Bound<PlanetsOn>()},
    {"CurPlanet", KeyForm::kTextNumber, "107", Bound<CurPlanet>()},
    {"RandomPlanet", KeyForm::kTextNumber, "1", Bound<RandomPlanet>()},
    {"RandomBorders", KeyForm::kTextNumber, "1", Bound<RandomBorders>()},
    {"TitleBarHidden", KeyForm::kTextNumber, "0",
     Through(RecordedTitleBarHidden, SetNumber<TitleBarHidden>)},
    {"StatsOn", KeyForm::kTextNumber, "1", Bound<StatsOn>()},
    {"StatsRandom", KeyForm::kTextNumber, "0", Bound<StatsRandom>()},
    {"StatsBoth", KeyForm::kDataNumber, "0", Bound<StatsBoth>()},
    {"StatsType", KeyForm::kDataNumber, kDigitsOf<IDM_STATS_NUMERICAL>.data(), Bound<StatsType>()},
    {"SwapFileCalcType", KeyForm::kDataNumber, "1",
     Through(NumberOf<SwapFileCalcType>, LoadSwapMethod)},
    {"UnHideOnExit", KeyForm::kDataNumber, "1", Through(NumberOf<UnHideOnExit>, LoadUnHideOnExit)},
    {"AlarmHours", KeyForm::kDataNumber, "12", Bound<Alarm1, &DATETIME::hours>()},
    {"AlarmMinutes", KeyForm::kDataNumber, "0", Bound<Alarm1, &DATETIME::minutes>()},
    {"AlarmSavedHours", KeyForm::kDataNumber, "12", Bound<Alarm1Saved, &DATETIME::hours>()},
    {"AlarmSavedMinutes", KeyForm::kDataNumber, "0", Bound<Alarm1Saved, &DATETIME::minutes>()},
    {"AlarmActive", KeyForm::kDataNumber, "0", Bound<AlarmActivated>()},
    {"Offset", KeyForm::kDataNumber, "0", Bound<Offset>()},
    {"AmPm", KeyForm::kDataNumber, "1", Bound<AmPm>()},
    {"OffsetType", KeyForm::kDataNumber, "1", Bound<OffsetType>()},
    {"AlarmType", KeyForm::kDataNumber, "1", Bound<AlarmType>()},
    {"PlanetTimer", KeyForm::kDataNumber, "500", Bound<PlanetTimer>()},
    {"AlarmMessage", KeyForm::kText, "Alarm is ringing!", Bound<AlarmMessage>()},
    {"Direction", KeyForm::kDataNumber, "1", Bound<Direction>()},
    {"FontType", KeyForm::kDataNumber, kDigitsOf<IDM_FONT_ZYLORAN>.data(), Bound<FontType>()},
    {"StarType", KeyForm::kDataNumber, kDigitsOf<IDM_STARS_TYPE1>.data(), Bound<StarType>()},
    {"StarsActive", KeyForm::kDataNumber, "0", Bound<StarsActive>()},
    {"AboutActive", KeyForm::kDataNumber, "1", Bound<AboutOn>()},
    {"PointersActive", KeyForm::kDataNumber, "1", Bound<PointerOn>()},
    {"Swapfile", KeyForm::kText, "C:\\os2\\system", Through(KeptSwapDirectory, LoadSwapDirectory)},
};

// ---- what holds the table together

constexpr std::size_t IndexOfKey(std::string_view name) {
  std::size_t index = 0;
  while (index < std::size(kProfileKeys) && name != kProfileKeys[index].name) {
    ++index;
  }
  return index;
}

// Written alone at start-up, never by a save; a name missing from the table does not compile.
inline constexpr const ProfileKey& kSwapfileKey = kProfileKeys[IndexOfKey("Swapfile")];

constexpr bool IsBoundInItsForm(const ProfileKey& key) {
  return key.binding.pair == (key.form == KeyForm::kText ? BoundPair::kText : BoundPair::kNumber);
}

constexpr bool EveryKeyIsOnce() {
  for (std::size_t index = 0; index < std::size(kProfileKeys); ++index) {
    if (IndexOfKey(kProfileKeys[index].name) != index) return false;
  }
  return true;
}

static_assert(std::ranges::all_of(kProfileKeys, IsBoundInItsForm),
              "a row binds a variable in its key's form");
static_assert(EveryKeyIsOnce(), "a key has one row");
static_assert(IndexOfKey("TitleBarHidden") < IndexOfKey("UnHideOnExit"),
              "a loaded \"Unhide on Exit\" shows the controls loaded hidden before it");
