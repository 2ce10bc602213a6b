#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "stats/numeric_display.h"

namespace {

struct FormatRow {
  const char* name;
  float value;
  const char* text;
};
constexpr FormatRow kFormatRows[] = {
    {"DropsTheFraction", 1234.56F, "1,234"},
    {"BelowOneIsZero", 0.4F, "0"},
    {"Zero", 0.0F, "0"},
    {"ThreeDigits", 999.0F, "999"},
    {"Thousand", 1000.0F, "1,000"},
    {"Million", 1234567.0F, "1,234,567"},
    {"SinglePrecisionAboveTwoToThe24", 16777217.0F, "16,777,216"},
    {"RoundsUpToTenDigits", 999999999.0F, "1,000,000,000"},
    {"AboveThirtyTwoBits", 8589934592.0F, "8,589,934,592"},
    {"TenThousandMillionWhole", 1e10F, "10,000,000,000"},
    {"PetabytesInKbAsTheirFloat", 2.25e12F, "2,250,000,039,936"},
    {"LargestFloatWhole", std::numeric_limits<float>::max(),
     "340,282,346,638,528,859,811,704,183,484,516,925,440"},
    {"InfinityIsTheLargestFloat", std::numeric_limits<float>::infinity(),
     "340,282,346,638,528,859,811,704,183,484,516,925,440"},
    {"NegativeIsZero", -5.0F, "0"},
    {"NaNIsZero", std::numeric_limits<float>::quiet_NaN(), "0"},
};

class NumFormattingTest : public ::testing::TestWithParam<FormatRow> {};

// The text lands in kNumFormattingSize bytes; the guard bytes after them stay as they were.
TEST_P(NumFormattingTest, GroupsOfThreeWithinTheirBuffer) {
  UCHAR buffer[kNumFormattingSize + 8];
  std::memset(buffer, '#', sizeof buffer);
  NumFormatting2(buffer, GetParam().value);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer), GetParam().text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer) + kNumFormattingSize, 8),
            std::string(8, '#'));
}

INSTANTIATE_TEST_SUITE_P(Values, NumFormattingTest, ::testing::ValuesIn(kFormatRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
