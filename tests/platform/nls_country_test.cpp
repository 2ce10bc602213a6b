/*
 * Checks the country information DosQueryCtryInfo gives for a locale chosen through environment
 * variables. The fixture unsets the locale variables before a test and restores them after it, so
 * a result comes from what the test sets and not from the machine. A table of locales runs through
 * one parameterised test, and two further tests cover which variable wins and how much of a short
 * buffer is written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "platform/nls.h"

namespace {

// Keeps the locale variables and puts them back.
class LocaleEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // The entries follow the order of kVariables, because TearDown pairs the two by index. An
      // unset variable is kept as nullopt, so that it is unset again instead of coming back as
      // empty text.
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  static COUNTRYINFO Query() {
    const COUNTRYCODE current{0, 0};
    COUNTRYINFO info{};
    ULONG length = 0;
    // These are EXPECT and not ASSERT checks because a fatal check can stand only in a function
    // that returns void.
    EXPECT_EQ(DosQueryCtryInfo(sizeof info, &current, &info, &length), 0U);
    EXPECT_EQ(length, sizeof info);
    return info;
  }

  static constexpr const char* kVariables[] = {"LC_ALL", "LC_TIME", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

struct LocaleRow {
  const char* name;
  const char* locale;
  ULONG dateOrder;
  const char* dateSeparator;
  const char* timeSeparator;
  bool clock24;
};

void PrintTo(const LocaleRow& row, std::ostream* os) { *os << row.name; }

class CountryFormats : public LocaleEnvironment, public testing::WithParamInterface<LocaleRow> {};

TEST_P(CountryFormats, FollowTheLocalesShortFormats) {
  const LocaleRow& row = GetParam();
  setenv("LC_ALL", row.locale, 1);

  const COUNTRYINFO info = Query();

  EXPECT_EQ(info.fsDateFmt, row.dateOrder);
  EXPECT_STREQ(info.szDateSeparator, row.dateSeparator);
  EXPECT_STREQ(info.szTimeSeparator, row.timeSeparator);
  EXPECT_EQ((info.fsTimeFmt & 1) != 0, row.clock24);
}

// The date order is 0 for month first (en_US), 1 for day first (en_GB) and 2 for year first
// (ja_JP).
const LocaleRow kLocaleRows[] = {
    {"C", "C", 0, "/", ":", true},
    {"Posix", "POSIX", 0, "/", ":", true},
    {"DebianDefault", "C.UTF-8", 0, "/", ":", true},
    {"UnitedStates", "en_US.UTF-8", 0, "/", ":", false},
    {"Britain", "en_GB.UTF-8", 1, "/", ":", true},
    {"Germany", "de_DE.UTF-8", 1, ".", ":", true},
    {"Japan", "ja_JP.UTF-8", 2, "/", ":", true},
    {"Sweden", "sv_SE.UTF-8", 2, "-", ":", true},
    {"KoreaAmPmBeforeTheHour", "ko_KR.UTF-8", 2, ".", ":", false},
    {"HungaryBlankAfterSeparator", "hu_HU.UTF-8", 2, ".", ":", true},
    {"CanadaLetterBetweenHourAndMinute", "fr_CA.UTF-8", 2, "-", ":", true},
    {"EgyptMarkNotInCodePage", "ar_EG.UTF-8", 1, "/", ":", false},
    {"UnknownLocaleIsC", "xx_YY.UTF-8", 0, "/", ":", true},
};

INSTANTIATE_TEST_SUITE_P(Locales, CountryFormats, testing::ValuesIn(kLocaleRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocaleEnvironment, LcAllComesBeforeLcTimeBeforeLang) {
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(Query().fsDateFmt, 1U);
  setenv("LC_TIME", "ja_JP.UTF-8", 1);
  // LANG still holds the German locale here, so the change from 1 to 2 shows that LC_TIME wins
  // over it.
  EXPECT_EQ(Query().fsDateFmt, 2U);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(Query().fsDateFmt, 0U);
}

TEST_F(LocaleEnvironment, ShortBufferGetsOnlyWhatFits) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  COUNTRYINFO info;
  std::memset(&info, 0x5A, sizeof info);
  ULONG length = 0;
  ASSERT_EQ(DosQueryCtryInfo(8, nullptr, &info, &length), 0U);
  EXPECT_EQ(length, 8U);
  EXPECT_EQ(info.codepage, 437U);
  // fsDateFmt lies behind the first 8 bytes, so it must still hold the 0x5A fill.
  EXPECT_EQ(info.fsDateFmt, 0x5A5A5A5AU) << "written beyond the length given";
  EXPECT_NE(DosQueryCtryInfo(sizeof info, nullptr, nullptr, &length), 0U);
}

}  // namespace
