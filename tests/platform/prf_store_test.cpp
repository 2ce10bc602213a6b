#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/prf/profile_store.h"

namespace {

using zyl::prf::LeadingNumber;
using zyl::prf::ProfileStore;
using namespace std::string_literals;

// Builds a 100-byte block with the digits in front, a NUL behind them and the filler in the rest:
// 6132 takes bytes 0 to 3, the NUL byte 4, the filler bytes 5 to 99. There must be fewer than 100
// digits, or the NUL would fall outside the block.
std::string DataNumber(std::string_view digits, char filler) {
  std::string block(100, filler);
  block.replace(0, digits.size(), digits);
  block[digits.size()] = '\0';
  return block;
}

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct RoundTripRow {
  const char* name;
  std::string key;
  std::string value;
};

void PrintTo(const RoundTripRow& row, std::ostream* os) { *os << row.name; }

class ProfileStoreRoundTrip : public testing::TestWithParam<RoundTripRow> {};

TEST_P(ProfileStoreRoundTrip, ValueComesBackByteForByte) {
  const RoundTripRow& row = GetParam();
  ProfileStore store;
  // The neighbours on both sides show whether a badly written value spills into other lines; the
  // comparison of the two stores at the end takes them in.
  store.Set("Zyloran", "Before", "1\0"s);
  store.Set("Zyloran", row.key, row.value);
  store.Set("Zyloran", "After", "2\0"s);

  const ProfileStore reread = ProfileStore::Parse(store.Serialize());

  const std::string* value = reread.Find("Zyloran", row.key);
  ASSERT_NE(value, nullptr) << store.Serialize();
  EXPECT_EQ(*value, row.value);
  EXPECT_EQ(reread, store);
}

// The s suffix builds the std::string from the full literal, embedded NULs included, so "5\0"s has
// two bytes and EmptyText differs from EmptyData. The rows named after keys use the file's own
// marks, such as an equals sign or a bracket, inside the key.
const RoundTripRow kRoundTripRows[] = {
    {"TextNumber", "XPosition", "5\0"s},
    {"NegativeTextNumber", "YPosition", "-12\0"s},
    {"DataNumberZeroFilled", "StatsType", DataNumber("6132", '\0')},
    {"DataNumberJunkFilled", "PlanetTimer", DataNumber("500", '\xFF')},
    {"DataNumberEscapeLikeFiller", "AlarmHours", DataNumber("12", '\\')},
    {"DataWithoutNul", "Raw", "\x01\x02xyz"s},
    {"EmptyData", "Empty", ""s},
    {"EmptyText", "EmptyText", "\0"s},
    {"EveryByte", "Bytes", AllBytes()},
    {"DirectoryPath", "Swapfile", "C:\\os2\\system\0"s},
    {"PathEndingInBackslash", "Swapfile", "D:\\SWAP\\\0"s},
    {"BackslashBeforeEscapeLetters", "Tricky", "\\x41\\0\\\\\\\0"s},
    {"Cp437Title", "Title", "\xCD\xCD Zyloran v1.2 Message \xCD\0"s},
    {"BlanksAroundValue", "AlarmMessage", "  Alarm is ringing!  \0"s},
    {"LineBreaksInValue", "Lines", "one\ntwo\r\nthree\0"s},
    {"KeyWithSeparators", "a=b:c", "v\0"s},
    {"KeyLooksLikeComment", "#key", "v\0"s},
    {"KeyLooksLikeHeader", "[key]", "v\0"s},
    {"KeyWithBlankEdges", " key ", "v\0"s},
    {"KeyEndingInColon", "key:", "v\0"s},
    {"LongValue", "Long", std::string(100000, 'z') + '\0'},
};

INSTANTIATE_TEST_SUITE_P(Values, ProfileStoreRoundTrip, testing::ValuesIn(kRoundTripRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileStoreText, TextValuesAreWrittenAsTheyReadByHand) {
  ProfileStore store;
  store.Set("Zyloran", "XPosition", "5\0"s);
  store.Set("Zyloran", "Swapfile", "C:\\os2\\system\0"s);
  store.Set("Zyloran", "StatsBoth", DataNumber("0", '\0'));

  const std::string text = store.Serialize();

  EXPECT_NE(text.find("\n[Zyloran]\nXPosition=5\nSwapfile=C:\\os2\\system\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n# StatsBoth: data, 100 bytes\nStatsBoth=0\n"), std::string::npos) << text;
}

TEST(ProfileStoreText, KeysKeepTheOrderOfTheirFirstWrite) {
  ProfileStore store;
  store.Set("Zyloran", "B", "1\0"s);
  store.Set("Zyloran", "A", "2\0"s);
  store.Set("Zyloran", "B", "3\0"s);

  const std::string text = store.Serialize();

  // Writing B again changes its value in place; had it moved to the end, A=2 would come first.
  EXPECT_NE(text.find("B=3\nA=2\n"), std::string::npos) << text;
}

TEST(ProfileStoreText, KeysBehindAnErasedOneStayFoundAndInOrder) {
  ProfileStore store;
  store.Set("Other", "X", "0\0"s);
  store.Set("Zyloran", "A", "1\0"s);
  store.Set("Zyloran", "B", "2\0"s);
  store.Set("Zyloran", "C", "3\0"s);
  // Both removals take away something that stands in front of C, which must still be found and
  // rewritten in place afterwards. B is gone by then, so setting it again counts as a first write
  // and puts it behind C.
  store.EraseApplication("Other");
  store.Erase("Zyloran", "B");
  store.Set("Zyloran", "C", "4\0"s);
  store.Set("Zyloran", "B", "5\0"s);

  ASSERT_NE(store.Find("Zyloran", "C"), nullptr);
  EXPECT_EQ(*store.Find("Zyloran", "C"), "4\0"s);
  EXPECT_EQ(store.Find("Other", "X"), nullptr);
  const std::string text = store.Serialize();
  EXPECT_NE(text.find("[Zyloran]\nA=1\nC=4\nB=5\n"), std::string::npos) << text;
}

TEST(ProfileStoreText, ErasingTheLastKeyDropsTheApplication) {
  ProfileStore store;
  store.Set("Other", "Key", "1\0"s);
  store.Set("Zyloran", "Key", "1\0"s);
  store.Erase("Zyloran", "Key");
  store.EraseApplication("Other");

  // Both ways of emptying an application must leave nothing of it, or the store would differ from
  // a new one.
  EXPECT_EQ(store, ProfileStore());
}

// A removal must not make another line read differently: a comment in the form of a mark that
// comes to stand before the key it names, or a line with a byte-order mark that comes first.
struct EraseRow {
  const char* name;
  std::string text;
  const char* app;
  const char* key;  // nullptr: the whole application
};

void PrintTo(const EraseRow& row, std::ostream* os) { *os << row.name; }

const EraseRow kEraseRows[] = {
    {"CommentLikeAMarkComesBeforeItsKey", "[Zyloran]\n# K: data, 100 bytes\nX=1\nK=5\n", "Zyloran",
     "X"},
    {"ByteOrderMarkLineComesFirst", "[Other]\nX=1\n\xEF\xBB\xBF[Zyloran]\nK=5\n", "Other", nullptr},
};

class ProfileStoreErase : public testing::TestWithParam<EraseRow> {};

TEST_P(ProfileStoreErase, LeavesEveryOtherLineReadingAsBefore) {
  const EraseRow& row = GetParam();
  ProfileStore store = ProfileStore::Parse(row.text);
  if (row.key != nullptr) {
    store.Erase(row.app, row.key);
  } else {
    store.EraseApplication(row.app);
  }
  const ProfileStore reread = ProfileStore::Parse(store.Serialize());
  EXPECT_EQ(reread, store) << store.Serialize();
  EXPECT_EQ(reread.ForeignLines(), store.ForeignLines()) << store.Serialize();
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileStoreErase, testing::ValuesIn(kEraseRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedRow {
  const char* name;
  std::string text;
  const char* key;
  std::optional<std::string> expected;  // the text value; nullopt: missing
};

void PrintTo(const DamagedRow& row, std::ostream* os) { *os << row.name; }

class ProfileStoreDamaged : public testing::TestWithParam<DamagedRow> {};

TEST_P(ProfileStoreDamaged, ReadableLinesStandAndTheRestIsSkipped) {
  const DamagedRow& row = GetParam();
  const ProfileStore store = ProfileStore::Parse(row.text);
  const std::string* value = store.Find("Zyloran", row.key);
  if (!row.expected) {
    EXPECT_EQ(value, nullptr);
  } else {
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, *row.expected + '\0');
  }
}

// An escape cut off by the end of the file stands as written, as in Ring\x4. A broken header ends
// the application before it, so that the keys below are not taken for Zyloran's, while those above
// stay. The escape \0 in the middle of a line becomes a real NUL.
const DamagedRow kDamagedRows[] = {
    {"EmptyFile", "", "XPosition", std::nullopt},
    {"LineWithoutEquals", "[Zyloran]\nXPosition 7\nYPosition=9\n", "XPosition", std::nullopt},
    {"LineAfterOneWithoutEquals", "[Zyloran]\nXPosition 7\nYPosition=9\n", "YPosition", "9"},
    {"KeyTwiceLastWins", "[Zyloran]\nCurPlanet=120\nCurPlanet=130\n", "CurPlanet", "130"},
    {"BinaryJunkLine", "[Zyloran]\n\x01\xFF\x00\x7F\nStatsOn=0\n"s, "StatsOn", "0"},
    {"TruncatedLastLine", "[Zyloran]\nPlanetsOn=1\nCurPlanet=10", "CurPlanet", "10"},
    {"TruncatedInEscape", "[Zyloran]\nAlarmMessage=Ring\\x4", "AlarmMessage", "Ring\\x4"},
    {"WindowsLineEnds", "[Zyloran]\r\nStatsOn=1\r\n", "StatsOn", "1"},
    {"BlanksAroundKey", "[ Zyloran ]\n  StatsOn = 1\n", "StatsOn", "1"},
    {"KeyBeforeAnyHeader", "StatsOn=1\n[Zyloran]\n", "StatsOn", std::nullopt},
    {"KeyAfterBrokenHeader", "[Zyloran]\nA=1\n[Broken\nStatsOn=1\n", "StatsOn", std::nullopt},
    {"KeyBeforeBrokenHeader", "[Zyloran]\nA=1\n[Broken\nStatsOn=1\n", "A", "1"},
    {"OtherApplication", "[Other]\nStatsOn=1\n", "StatsOn", std::nullopt},
    {"HeaderTwiceMerges", "[Zyloran]\nA=1\n[Other]\nB=2\n[Zyloran]\nC=3\n", "A", "1"},
    {"CommentLines", "# StatsOn=0\n[Zyloran]\n; StatsOn=0\nStatsOn=1\n", "StatsOn", "1"},
    {"EmptyKey", "[Zyloran]\n=5\n", "", std::nullopt},
    {"HandWrittenPath", "[Zyloran]\nSwapfile=C:\\OS2\\SYSTEM\n", "Swapfile", "C:\\OS2\\SYSTEM"},
    {"NulInsideDataLine", "[Zyloran]\nStatsType=6133\\0junk\n", "StatsType", "6133\0junk"s},
};

INSTANTIATE_TEST_SUITE_P(Files, ProfileStoreDamaged, testing::ValuesIn(kDamagedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The filler of a data number as files of earlier versions wrote it.
std::string OldNulEscapes(int count) {
  std::string escapes;
  // Adds the two characters backslash and 0, the escape as it stands in a file, and not a NUL
  // byte.
  for (int i = 0; i < count; ++i) escapes += "\\0";
  return escapes;
}

// Hand-edited files: what each reads as, and that writing the program's keys keeps every other
// line byte for byte, in its place.
struct HandEditedRow {
  const char* name;
  std::string text;
  const char* key;          // a key of "Zyloran" the file sets
  std::string expected;     // its value as read, with the NUL of a text
  std::string afterWrites;  // the whole file once "CurPlanet" is written as 150 and "New" as 1
};

void PrintTo(const HandEditedRow& row, std::ostream* os) { *os << row.name; }

const HandEditedRow kHandEditedRows[] = {
    {"ByteOrderMark", "\xEF\xBB\xBF[Zyloran]\nCurPlanet=120\n", "CurPlanet", "120\0"s,
     "\xEF\xBB\xBF[Zyloran]\nCurPlanet=150\nNew=1\n"},
    {"WindowsLineEnds", "[Zyloran]\r\nCurPlanet=120\r\n; mine\r\n", "CurPlanet", "120\0"s,
     "[Zyloran]\r\nCurPlanet=150\r\nNew=1\r\n; mine\r\n"},
    {"CommentAfterHeader", "[Zyloran]  ; my settings\nXPosition=7\n", "XPosition", "7\0"s,
     "[Zyloran]  ; my settings\nXPosition=7\nCurPlanet=150\nNew=1\n"},
    {"BlanksAroundEquals", "[Zyloran]\nXPosition = 100\nCurPlanet =  9 \n", "XPosition", "100\0"s,
     "[Zyloran]\nXPosition = 100\nCurPlanet=150\nNew=1\n"},
    {"CommentsAndBlanksStayInPlace",
     "# mine\n\n[Zyloran]\n; before\nCurPlanet=1\n\n; after\n[Other]\nKey=v\n", "CurPlanet", "1\0"s,
     "# mine\n\n[Zyloran]\n; before\nCurPlanet=150\nNew=1\n\n; after\n[Other]\nKey=v\n"},
    {"UnknownKeysAndLinesStay", "[Zyloran]\nMyNote = keep me\ngarbage\nStatsOn=0", "StatsOn",
     "0\0"s, "[Zyloran]\nMyNote = keep me\ngarbage\nStatsOn=0\nCurPlanet=150\nNew=1\n"},
    {"Utf8Text", "[Zyloran]\nAlarmMessage=Grüße\n", "AlarmMessage",
     "Gr\x81\xE1"
     "e\0"s,
     "[Zyloran]\nAlarmMessage=Grüße\nCurPlanet=150\nNew=1\n"},
    {"CodePageText",
     "[Zyloran]\nAlarmMessage=Gr\x81\xE1"
     "e\n",
     "AlarmMessage",
     "Gr\x81\xE1"
     "e\0"s,
     "[Zyloran]\nAlarmMessage=Gr\x81\xE1"
     "e\nCurPlanet=150\nNew=1\n"},
    {"OldEscapedText",
     "[Zyloran]\nAlarmMessage=Gr\\x81\\xE1"
     "e\n",
     "AlarmMessage",
     "Gr\x81\xE1"
     "e\0"s,
     "[Zyloran]\nAlarmMessage=Gr\\x81\\xE1"
     "e\nCurPlanet=150\nNew=1\n"},
    {"BackslashThatStartsNoEscape", "[Zyloran]\nSwapfile=C:\\xBase\n", "Swapfile", "C:\\xBase\0"s,
     "[Zyloran]\nSwapfile=C:\\xBase\nCurPlanet=150\nNew=1\n"},
    {"OldDataNumber", "[Zyloran]\nStatsType=6133" + OldNulEscapes(20) + "\n", "StatsType",
     "6133" + std::string(21, '\0'),
     "[Zyloran]\nStatsType=6133" + OldNulEscapes(20) + "\nCurPlanet=150\nNew=1\n"},
    {"NoApplicationYet", "; only a comment", "CurPlanet", "",
     "; only a comment\n[Zyloran]\nCurPlanet=150\nNew=1\n"},
    {"MarkedDataNumber", "[Zyloran]\n# StatsType: data, 100 bytes\nStatsType=6133\n", "StatsType",
     DataNumber("6133", '\0'),
     "[Zyloran]\n# StatsType: data, 100 bytes\nStatsType=6133\nCurPlanet=150\nNew=1\n"},
    {"MarkOfAnotherKeyIsAComment", "[Zyloran]\n# Other: data, 100 bytes\nStatsType=6133\n",
     "StatsType", "6133\0"s,
     "[Zyloran]\n# Other: data, 100 bytes\nStatsType=6133\nCurPlanet=150\nNew=1\n"},
    {"SpacingAndCaseOfOtherTools", "[Zyloran]\ncurplanet = 120\nStatsOn: 0\n", "StatsOn", "0\0"s,
     "[Zyloran]\nCurPlanet=150\nStatsOn: 0\nNew=1\n"},
    {"KeyTwiceOnlyTheLastIsWritten", "[Zyloran]\nCurPlanet=1\nCURPLANET=2\n", "CurPlanet", "2\0"s,
     "[Zyloran]\nCurPlanet=1\nCurPlanet=150\nNew=1\n"},
    {"OlderDataFormWrittenAsText", "[Zyloran]\nCurPlanet:100=120\n", "CurPlanet",
     DataNumber("120", '\0'), "[Zyloran]\nCurPlanet=150\nNew=1\n"},
    {"MarkedKeyWrittenAsText", "[Zyloran]\r\n# CurPlanet: data, 100 bytes\r\nCurPlanet=120\r\n",
     "CurPlanet", DataNumber("120", '\0'), "[Zyloran]\r\nCurPlanet=150\r\nNew=1\r\n"},
    {"MarkedValueTooLongReadsAsText",
     "[Zyloran]\n# AlarmMessage: data, 4 bytes\nAlarmMessage=Ring\n", "AlarmMessage", "Ring\0"s,
     "[Zyloran]\n# AlarmMessage: data, 4 bytes\nAlarmMessage=Ring\nCurPlanet=150\nNew=1\n"},
};

class ProfileStoreHandEdited : public testing::TestWithParam<HandEditedRow> {};

TEST_P(ProfileStoreHandEdited, ReadsAsMeantAndKeepsEveryOtherLine) {
  const HandEditedRow& row = GetParam();
  ProfileStore store = ProfileStore::Parse(row.text);
  EXPECT_EQ(store.Serialize(), row.text) << "an unwritten file changed";
  const std::string* value = store.Find("Zyloran", row.key);
  // An empty expected value stands for a key the file does not set.
  if (row.expected.empty()) {
    EXPECT_EQ(value, nullptr);
  } else {
    ASSERT_NE(value, nullptr);
    // The comparison covers as many bytes as the row gives. For OldDataNumber these are 25: four
    // digits, 20 NULs from the escapes and the one that ends the text.
    EXPECT_EQ(value->substr(0, row.expected.size()), row.expected);
  }

  store.Set("Zyloran", "CurPlanet", "150\0"s);
  store.Set("Zyloran", "New", "1\0"s);

  EXPECT_EQ(store.Serialize(), row.afterWrites);
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileStoreHandEdited, testing::ValuesIn(kHandEditedRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileStoreText, ProgramTextIsWrittenAsUtf8AndDataNumbersOnce) {
  ProfileStore store;
  store.Set("Zyloran", "AlarmMessage",
            "Gr\x81\xE1"
            "e\0"s);
  store.Set("Zyloran", "Swapfile", "C:\\xBase\0"s);
  store.Set("Zyloran", "StatsType", DataNumber("6132", '\0'));

  const std::string text = store.Serialize();

  EXPECT_NE(text.find("\nAlarmMessage=Grüße\nSwapfile=C:\\xBase\n# StatsType: data, 100 bytes\n"
                      "StatsType=6132\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ProfileStore::Parse(text), store);
}

struct NumberRow {
  const char* name;
  std::string_view text;
  LONG expected;
};

void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

class LeadingNumberTest : public testing::TestWithParam<NumberRow> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
  EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().expected);
}

// Reading skips leading blanks, takes one sign and stops at the first character that is not a
// digit, so 300abc gives 300 and 0x10 gives 0. Numbers outside the range of LONG end at its
// limits; the lower one is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
// LONG. ManyDigits is long but worth 12, so the count of digits must not be taken for an overflow.
const NumberRow kNumberRows[] = {
    {"Plain", "6132", 6132},
    {"LeadingBlanks", " \t 42", 42},
    {"Negative", "-17", -17},
    {"PlusSign", "+8", 8},
    {"TrailingText", "300abc", 300},
    {"NotANumber", "abc", 0},
    {"Empty", "", 0},
    {"SignOnly", "-", 0},
    {"BlankBetweenSignAndDigits", "- 5", 0},
    {"HexIsNotRead", "0x10", 0},
    {"AboveLongRange", "99999999999", 2147483647},
    {"BelowLongRange", "-99999999999", -2147483647 - 1},
    {"LongMinimum", "-2147483648", -2147483647 - 1},
    {"ManyDigits", std::string_view("0000000000000000000000000000000000000000012"), 12},
};

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest, testing::ValuesIn(kNumberRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
