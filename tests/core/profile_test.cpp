// The settings profile over the real profile file in a temporary directory.
#include "core/profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "core/profile_keys.h"
#include "core/state.h"
#include "platform/prf.h"
#include "platform/testing/win_seams.h"
#include "temp_dir.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
// The test library finds this by argument-dependent lookup, so it must stay in the namespace of
// the row types. Without it, a listing would show the raw bytes of a row.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Must equal the application name that GetINIInfo and SaveINIInfo use, since the tests write keys
// under it for one to load and read back what the other saved.
constexpr PCSZ kApp = "Zyloran";

// `hini` is a global handle that the load and save functions use without taking it as an argument,
// so the fixture has to open it before each test and close it before `dir_` is destroyed.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    Reopen();
  }

  void TearDown() override {
    PrfCloseProfile(hini);
    hini = NULLHANDLE;
  }

  // As at the next start: the file is read again and the state starts over.
  void Reopen() {
    // Null on the first call from SetUp. Later calls close the old handle before opening the new
    // one, so the file is not held twice.
    if (hini != NULLHANDLE) {
      PrfCloseProfile(hini);
    }
    ResetApplicationState();
    hini = PrfOpenProfile(NULLHANDLE, (dir_.path() / "ZYLORAN.INI").c_str());
    ASSERT_NE(hini, NULLHANDLE);
  }

  static void StoreText(PCSZ key, PCSZ text) { PrfWriteProfileString(hini, kApp, key, text); }

  // As the program stores a data number: the text and its NUL at the start of 100 bytes.
  static void StoreData(PCSZ key, PCSZ text) {
    char block[100];
    // The filler after the NUL shows that a load stops at the end of the text and does not depend
    // on the rest of the block. The snprintf below cuts the text at 99 characters.
    std::memset(block, 'x', sizeof block);
    std::snprintf(block, sizeof block, "%s", text);
    PrfWriteProfileData(hini, kApp, key, block, sizeof block);
  }

  static std::string StoredText(PCSZ key) {
    char text[50] = {};
    PrfQueryProfileString(hini, kApp, key, "<missing>", text, sizeof text);
    return text;
  }

  zyl::testing::TempDir dir_;
};

// ---- every number key: its default when missing, and its value back after a save

struct NumberKey {
  const char* name;
  PCSZ key;
  LONG (*get)();
  void (*set)(LONG value);
  LONG defaultValue;
  // Must differ from defaultValue; with equal values the tests could not tell a load from a field
  // left alone.
  LONG savedValue;
};

template <typename A>
void StoreRelaxed(A& field, LONG value) {
  field.store(static_cast<typename A::value_type>(value), std::memory_order_relaxed);
}

// Alarm1 is loaded and stored as a whole record, so a setter for one part has to carry the other
// over.
DATETIME WithAlarm(UCHAR hours, UCHAR minutes) {
  DATETIME alarm = Alarm1.load();
  alarm.hours = hours;
  alarm.minutes = minutes;
  return alarm;
}

constexpr NumberKey kNumberKeys[] = {
    {"XPosition", "XPosition", [] { return InitialXPos; },
     [](LONG v) {
       // Both position variables get the value, so the test does not depend on which of them
       // SaveINIInfo writes. The getter reads InitialXPos, where the load puts it.
       PlanetPosition.x = v;
       InitialXPos = v;
     },
     5, -40},
    {"YPosition", "YPosition", [] { return InitialYPos; },
     [](LONG v) {
       PlanetPosition.y = v;
       InitialYPos = v;
     },
     5, 700},
    {"PlanetsOn", "PlanetsOn", [] { return LONG(PlanetsOn); }, [](LONG v) { PlanetsOn = v; }, 1, 0},
    {"CurPlanet", "CurPlanet", [] { return CurPlanet.load(); }, [](LONG v) { CurPlanet.store(v); },
     107, 175},
    {"RandomPlanet", "RandomPlanet", [] { return LONG(RandomPlanet.load()); },
     [](LONG v) { StoreRelaxed(RandomPlanet, v); }, 1, 0},
    {"RandomBorders", "RandomBorders", [] { return LONG(RandomBorders); },
     [](LONG v) { RandomBorders = v; }, 1, 0},
    {"StatsOn", "StatsOn", [] { return LONG(StatsOn); }, [](LONG v) { StatsOn = v; }, 1, 0},
    {"StatsRandom", "StatsRandom", [] { return LONG(StatsRandom.load()); },
     [](LONG v) { StoreRelaxed(StatsRandom, v); }, 0, 1},
    {"StatsBoth", "StatsBoth", [] { return LONG(StatsBoth.load()); },
     [](LONG v) { StoreRelaxed(StatsBoth, v); }, 0, 1},
    {"StatsType", "StatsType", [] { return LONG(StatsType.load()); },
     [](LONG v) { StoreRelaxed(StatsType, v); }, 6132, 6136},
    {"SwapFileCalcType", "SwapFileCalcType", [] { return LONG(SwapFileCalcType.load()); },
     [](LONG v) { StoreRelaxed(SwapFileCalcType, v); }, 1, 0},
    {"UnHideOnExit", "UnHideOnExit", [] { return LONG(UnHideOnExit); },
     [](LONG v) { UnHideOnExit = v; }, 1, 0},
    {"AlarmHours", "AlarmHours", [] { return LONG(Alarm1.load().hours); },
     [](LONG v) { Alarm1.store(WithAlarm(UCHAR(v), Alarm1.load().minutes)); }, 12, 24},
    {"AlarmMinutes", "AlarmMinutes", [] { return LONG(Alarm1.load().minutes); },
     [](LONG v) { Alarm1.store(WithAlarm(Alarm1.load().hours, UCHAR(v))); }, 0, 59},
    {"AlarmSavedHours", "AlarmSavedHours", [] { return LONG(Alarm1Saved.hours); },
     [](LONG v) { Alarm1Saved.hours = UCHAR(v); }, 12, 7},
    {"AlarmSavedMinutes", "AlarmSavedMinutes", [] { return LONG(Alarm1Saved.minutes); },
     [](LONG v) { Alarm1Saved.minutes = UCHAR(v); }, 0, 31},
    {"AlarmActive", "AlarmActive", [] { return LONG(AlarmActivated.load()); },
     [](LONG v) { StoreRelaxed(AlarmActivated, v); }, 0, 1},
    {"Offset", "Offset", [] { return Offset; }, [](LONG v) { Offset = v; }, 0, 45},
    {"AmPm", "AmPm", [] { return LONG(AmPm); }, [](LONG v) { AmPm = v; }, 1, 0},
    {"OffsetType", "OffsetType", [] { return LONG(OffsetType); }, [](LONG v) { OffsetType = v; }, 1,
     0},
    {"AlarmType", "AlarmType", [] { return LONG(AlarmType.load()); },
     [](LONG v) { StoreRelaxed(AlarmType, v); }, 1, 0},
    {"PlanetTimer", "PlanetTimer", [] { return LONG(PlanetTimer); },
     [](LONG v) { PlanetTimer = SHORT(v); }, 500, 250},
    {"Direction", "Direction", [] { return LONG(Direction.load()); },
     [](LONG v) { StoreRelaxed(Direction, v); }, 1, 0},
    {"FontType", "FontType", [] { return LONG(FontType); }, [](LONG v) { FontType = v; }, 6192,
     6191},
    {"StarType", "StarType", [] { return LONG(StarType.load()); },
     [](LONG v) { StoreRelaxed(StarType, v); }, 6172, 6174},
    {"StarsActive", "StarsActive", [] { return LONG(StarsActive.load()); },
     [](LONG v) { StoreRelaxed(StarsActive, v); }, 0, 1},
    {"AboutActive", "AboutActive", [] { return LONG(AboutOn); }, [](LONG v) { AboutOn = v; }, 1, 0},
    {"PointersActive", "PointersActive", [] { return LONG(PointerOn); },
     [](LONG v) { PointerOn = v; }, 1, 0},
};

// ProfileTest already derives from the library's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class NumberKeyTest : public ProfileTest, public ::testing::WithParamInterface<NumberKey> {};

TEST_P(NumberKeyTest, MissingKeyLoadsItsDefault) {
  const NumberKey& row = GetParam();
  row.set(row.savedValue);  // a value that differs from the default, so the load must set it
  GetINIInfo();
  EXPECT_EQ(row.get(), row.defaultValue);
}

TEST_P(NumberKeyTest, SavedValueComesBackAtTheNextStart) {
  const NumberKey& row = GetParam();
  row.set(row.savedValue);
  SaveINIInfo();
  // Starts the state over, so the saved value can return only through the file. Without this the
  // getter could still see what the setter stored.
  Reopen();
  GetINIInfo();
  EXPECT_EQ(row.get(), row.savedValue);
}

// The row name becomes the suffix of the test name, so it must be unique in its table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, NumberKeyTest, ::testing::ValuesIn(kNumberKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the table of keys: a save writes every key in the table's order and in its form

TEST_F(ProfileTest, SaveWritesEveryKeyOfTheTableInItsOrderAndForm) {
  SaveINIInfo();
  SaveSwapInINI();

  std::string keysInFile;
  std::ifstream file(dir_.path() / "ZYLORAN.INI");
  for (std::string line; std::getline(file, line);) {
    const std::size_t equals = line.find('=');
    if (!line.starts_with('#') && equals != std::string::npos) {
      keysInFile += line.substr(0, equals) + ' ';
    }
  }
  std::string keysInTable;
  for (const ProfileKey& key : kProfileKeys) {
    keysInTable += std::string(key.name) + ' ';
    ULONG size = 0;
    ASSERT_EQ(PrfQueryProfileData(hini, kApp, key.name, nullptr, &size), TRUE) << key.name;
    const std::size_t textSize = StoredText(key.name).size() + 1;
    EXPECT_EQ(size, key.form == KeyForm::kDataNumber ? 100U : textSize) << key.name;
  }
  EXPECT_EQ(keysInFile, keysInTable);
}

// A value for each row that no other row has and that its variable holds as it is; "Unhide on
// Exit" is off, so that the hidden controls are recorded as they were loaded.
std::string DistinctValue(const ProfileKey& key, std::size_t row) {
  if (std::string_view(key.name) == "UnHideOnExit") return "0";
  return (key.form == KeyForm::kText ? "Text" : "") + std::to_string(20 + row);
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A row bound to no variable, or to another row's, does not give its value back.
TEST_F(ProfileTest, EveryKeyOfTheTableComesBackFromItsVariableByteForByte) {
  for (std::size_t row = 0; row < std::size(kProfileKeys); ++row) {
    const ProfileKey& key = kProfileKeys[row];
    const std::string value = DistinctValue(key, row);
    if (key.form == KeyForm::kDataNumber) {
      char block[100] = {};
      std::snprintf(block, sizeof block, "%s", value.c_str());
      PrfWriteProfileData(hini, kApp, key.name, block, sizeof block);
    } else {
      StoreText(key.name, value.c_str());
    }
  }
  const std::string written = FileBytes(dir_.path() / "ZYLORAN.INI");
  Reopen();
  GetINIInfo();
  PlanetPosition.x = InitialXPos;  // the frame, which the test has not, opens where it was
  PlanetPosition.y = InitialYPos;
  SaveINIInfo();
  SaveSwapInINI();
  EXPECT_EQ(FileBytes(dir_.path() / "ZYLORAN.INI"), written);
}

// ---- stored numbers wider than their fields, and texts that are not numbers

enum class Form { TextNumber, DataNumber };

// `stored` is text, so a row can hold numbers wider than the field as well as plain words. `form`
// picks how it is written: as a profile string or as a 100-byte block.
struct StoredNumber {
  const char* name;
  PCSZ key;
  PCSZ stored;
  LONG (*get)();
  Form form;
  LONG expected;
};

// Expected values come from keeping the low bits: 300 - 256 = 44 in 8 bits, 65786 - 65536 = 250
// and 71708 - 65536 = 6172 in 16 bits, 4294967303 - 4294967296 = 7 in 32 bits. StatsType is
// signed, so 40000 turns into -25536. A number that fits is taken without a check against the
// menu, so PlanetTimer 300 stays 300.
constexpr StoredNumber kStoredNumbers[] = {
    {"AlarmHours300KeepsLowByte", "AlarmHours", "300", [] { return LONG(Alarm1.load().hours); },
     Form::DataNumber, 44},
    {"AlarmSavedMinutes256IsZero", "AlarmSavedMinutes", "256",
     [] { return LONG(Alarm1Saved.minutes); }, Form::DataNumber, 0},
    {"StatsTypeAbove32767IsSignedLow16Bits", "StatsType", "40000",
     [] { return LONG(StatsType.load()); }, Form::DataNumber, 40000 - 65536},
    {"PlanetTimerKeepsLow16Bits", "PlanetTimer", "65786", [] { return LONG(PlanetTimer); },
     Form::DataNumber, 250},
    {"StarTypeKeepsLow16Bits", "StarType", "71708", [] { return LONG(StarType.load()); },
     Form::DataNumber, 6172},
    {"PlanetTimerOutsideTheMenuIsTaken", "PlanetTimer", "300", [] { return LONG(PlanetTimer); },
     Form::DataNumber, 300},
    {"DataNumberNotANumberIsZero", "Offset", "soon", [] { return Offset; }, Form::DataNumber, 0},
    {"TextNumberWithBlanksSignAndTail", "CurPlanet", "  +150 planets",
     [] { return CurPlanet.load(); }, Form::TextNumber, 150},
    {"TextNumberNegative", "XPosition", "-12", [] { return InitialXPos; }, Form::TextNumber, -12},
    {"TextNumberNotANumberIsZero", "PlanetsOn", "yes", [] { return LONG(PlanetsOn); },
     Form::TextNumber, 0},
    {"TextNumberBeyond32BitsWraps", "YPosition", "4294967303", [] { return InitialYPos; },
     Form::TextNumber, 7},
};

class StoredNumberTest : public ProfileTest, public ::testing::WithParamInterface<StoredNumber> {};

TEST_P(StoredNumberTest, LoadsAsTheFieldHoldsIt) {
  const StoredNumber& row = GetParam();
  if (row.form == Form::TextNumber) {
    StoreText(row.key, row.stored);
  } else {
    StoreData(row.key, row.stored);
  }
  GetINIInfo();
  EXPECT_EQ(row.get(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cuts, StoredNumberTest, ::testing::ValuesIn(kStoredNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the hidden controls and "Unhide on Exit"

struct HiddenPair {
  const char* name;
  PCSZ titleBarHidden;
  PCSZ unHideOnExit;
  BOOL loaded;
};

// The bar loads hidden only if it was stored hidden and unhiding is off: 1 with 0 gives 1, the
// other pairs give 0. A null second value leaves that key out, so its default of 1 applies.
constexpr HiddenPair kHiddenPairs[] = {
    {"HiddenWithUnhideLoadsShown", "1", "1", 0},
    {"HiddenWithoutUnhideLoadsHidden", "1", "0", 1},
    {"ShownWithoutUnhideLoadsShown", "0", "0", 0},
    {"HiddenWithUnhideMissingLoadsShown", "1", nullptr, 0},
};

class HiddenPairTest : public ProfileTest, public ::testing::WithParamInterface<HiddenPair> {};

TEST_P(HiddenPairTest, LoadsTitleBarHidden) {
  const HiddenPair& row = GetParam();
  StoreText("TitleBarHidden", row.titleBarHidden);
  if (row.unHideOnExit != nullptr) {
    StoreData("UnHideOnExit", row.unHideOnExit);
  }
  GetINIInfo();
  EXPECT_EQ(TitleBarHidden, row.loaded);
}

INSTANTIATE_TEST_SUITE_P(Pairs, HiddenPairTest, ::testing::ValuesIn(kHiddenPairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, SavingHiddenControlsWithUnhideRecordsThemShownAndLeavesThemHidden) {
  TitleBarHidden = 1;
  UnHideOnExit = 1;
  SaveINIInfo();
  EXPECT_EQ(StoredText("TitleBarHidden"), "0");
  // The save may adjust only the stored value; had it cleared the variable too, the second save
  // below would write 0 instead of 1.
  EXPECT_EQ(TitleBarHidden, 1U);
  UnHideOnExit = 0;
  SaveINIInfo();
  EXPECT_EQ(StoredText("TitleBarHidden"), "1");
}

// ---- the swap levels come with the method

TEST_F(ProfileTest, SwapLevelsFollowTheLoadedMethod) {
  StoreData("SwapFileCalcType", "0");
  GetINIInfo();
  EXPECT_EQ(SwapRedLevel.load(), 6.0F);
  EXPECT_EQ(SwapYellowLevel.load(), 3.0F);
  // Rewritten through the open handle and loaded without a reset, so this load has to replace both
  // levels left by method 0.
  StoreData("SwapFileCalcType", "1");
  GetINIInfo();
  EXPECT_EQ(SwapRedLevel.load(), 0.5F);
  EXPECT_EQ(SwapYellowLevel.load(), 0.33F);
}

// ---- the text keys

std::string AlarmText() { return AlarmMessage.load().data(); }
std::string SwapText() { return reinterpret_cast<const char*>(SWAPFILE); }

TEST_F(ProfileTest, MissingTextKeysLoadTheirDefaults) {
  GetINIInfo();
  EXPECT_EQ(AlarmText(), "Alarm is ringing!");
  EXPECT_EQ(SwapText(), "C:\\os2\\system");
}

TEST_F(ProfileTest, AlarmMessageComesBackAfterASave) {
  AlarmMessageText message{};
  std::snprintf(message.data(), message.size(), "%s", "Tea is ready");
  AlarmMessage.store(message);
  SaveINIInfo();
  Reopen();
  GetINIInfo();
  EXPECT_EQ(AlarmText(), "Tea is ready");
}

TEST_F(ProfileTest, OverlongAlarmMessageIsCutTo39Characters) {
  const std::string text(45, 'a');
  StoreText("AlarmMessage", text.c_str());
  GetINIInfo();
  EXPECT_EQ(AlarmText(), text.substr(0, 39));
}

struct SwapDirectory {
  const char* name;
  PCSZ stored;
  PCSZ loaded;
};

// An escaped backslash counts once, so the first entry has 16 characters, the longest length that
// loads. A longer path is not cut to fit, since that would name another directory; the field
// becomes "C" instead.
constexpr SwapDirectory kSwapDirectories[] = {
    {"SixteenCharactersFit", "D:\\swap\\dir\\abcd", "D:\\swap\\dir\\abcd"},
    {"SeventeenCharactersAreRefused", "D:\\swap\\dir\\abcde", "C"},
    {"FortyNineCharactersAreRefused", "D:\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "C"},
    {"DriveRootFits", "C:\\", "C:\\"},
};

class SwapDirectoryTest : public ProfileTest,
                          public ::testing::WithParamInterface<SwapDirectory> {};

TEST_P(SwapDirectoryTest, LoadsOnlyWhatTheFieldCanHoldWithTheFileName) {
  StoreText("Swapfile", GetParam().stored);
  GetINIInfo();
  EXPECT_EQ(SwapText(), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Swap, SwapDirectoryTest, ::testing::ValuesIn(kSwapDirectories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, SwapDirectoryIsSavedOnlyBySaveSwapInINI) {
  std::snprintf(reinterpret_cast<char*>(SWAPFILE), sizeof SWAPFILE, "%s", "D:\\SWAP");
  SaveINIInfo();
  EXPECT_EQ(StoredText("Swapfile"), "<missing>");
  SaveSwapInINI();
  EXPECT_EQ(StoredText("Swapfile"), "D:\\SWAP");
}

TEST_F(ProfileTest, VeryLongValuesStayInsideTheirFields) {
  const std::string longText(5000, '7');
  StoreText("AlarmMessage", longText.c_str());
  StoreText("Swapfile", longText.c_str());
  StoreText("CurPlanet", longText.c_str());
  // Reaches the file as 99 digits, because StoreData cuts the text to its block. No result is
  // checked for this key; the load just has to get through it.
  StoreData("AlarmHours", longText.c_str());
  GetINIInfo();
  EXPECT_EQ(AlarmText(), longText.substr(0, 39));
  EXPECT_EQ(SwapText(), "C");
  // Only the first 49 digits are read, and they wrap to 32 bits. TextToLong also works out the
  // expected value, so this line checks the cut and leaves the conversion to its own tests.
  EXPECT_EQ(CurPlanet.load(), TextToLong(longText.substr(0, 49).c_str()));
}

TEST_F(ProfileTest, DamagedFileLoadsTheDefaults) {
  // The fixture holds the file open, so it is released before raw bytes are written. The null
  // keeps TearDown from closing the old handle again if an assertion below ends the test early.
  PrfCloseProfile(hini);
  hini = NULLHANDLE;
  std::string junk;
  for (int i = 0; i < 4096; ++i) {
    // 73 is odd, so each run of 256 steps gives every byte value once, beginning 11, 84, 157. The
    // 4096 bytes thus hold NULs, line ends and brackets 16 times each.
    junk.push_back(static_cast<char>((i * 73 + 11) % 256));
  }
  // Adds lines that nearly parse: a section header without its closing bracket, lines with nothing
  // before the equals sign and a key without a value. CurPlanet must still load as 107, not 0.
  junk += "\n[Zyloran\n=\n==\nCurPlanet\n\x01\x02=\n";
  std::FILE* file = std::fopen((dir_.path() / "ZYLORAN.INI").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(junk.data(), 1, junk.size(), file);
  std::fclose(file);
  ResetApplicationState();
  hini = PrfOpenProfile(NULLHANDLE, (dir_.path() / "ZYLORAN.INI").c_str());
  ASSERT_NE(hini, NULLHANDLE);
  GetINIInfo();
  EXPECT_EQ(CurPlanet.load(), 107);
  EXPECT_EQ(Alarm1.load().hours, 12);
  EXPECT_EQ(AlarmText(), "Alarm is ringing!");
  EXPECT_EQ(SwapText(), "C:\\os2\\system");
}

TEST_F(ProfileTest, UnsavedChangesAreNotInTheProfile) {
  CurPlanet.store(150);
  SaveINIInfo();
  // Stays in memory and is lost at Reopen; getting 120 back would mean that something other than
  // SaveINIInfo had written it to the file.
  CurPlanet.store(120);
  Reopen();
  GetINIInfo();
  EXPECT_EQ(CurPlanet.load(), 150);
}

// ---- the text-number conversion

struct TextNumber {
  const char* name;
  PCSZ text;
  LONG value;
};

// Values wrap modulo 2^32: 2147483648 becomes -2147483648, and twenty nines leave 1661992959. The
// smallest value is written as -2147483647 - 1 because the literal 2147483648 does not fit a
// 32-bit int before the minus applies. Blanks and tabs in front are skipped, and reading stops at
// the first character that is not a digit, so "12ab34" gives 12 and a text without leading digits
// gives 0.
constexpr TextNumber kTextNumbers[] = {
    {"Plain", "107", 107},
    {"LeadingBlanksAndTabs", " \t 42", 42},
    {"PlusSign", "+9", 9},
    {"MinusSign", "-250", -250},
    {"StopsAtTheFirstNonDigit", "12ab34", 12},
    {"EmptyIsZero", "", 0},
    {"SignAloneIsZero", "-", 0},
    {"LettersAreZero", "abc", 0},
    {"LargestLong", "2147483647", 2147483647},
    {"SmallestLong", "-2147483648", -2147483647 - 1},
    {"OneBeyondWraps", "2147483648", -2147483647 - 1},
    {"ManyDigitsKeepTheLow32Bits", "99999999999999999999", 1661992959},
};

class TextToLongTest : public ::testing::TestWithParam<TextNumber> {};

TEST_P(TextToLongTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(TextToLong(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToLongTest, ::testing::ValuesIn(kTextNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
