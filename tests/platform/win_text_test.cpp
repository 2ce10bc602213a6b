// Strings of the program, code page 437 where texts meet Qt, fonts by face name.
#include <QFont>
#include <QString>

#include "platform/nls/qt_text.h"
#include "platform/win.h"
#include "platform/win/window_object.h"
#include "win_fixture.h"

namespace zyl::testing {
namespace {

// `cchMax` is the buffer size with the closing zero, while `length` is the returned count without
// it: a size of 5 gives "Zylo" and 4.
struct StringCase {
  const char* name;
  ULONG id;
  LONG cchMax;
  const char* text;
  LONG length;
};

constexpr StringCase kStrings[] = {
    {"Title", 13000, 60, "Zyloran v1.2", 12},
    {"CutToTheBuffer", 13000, 5, "Zylo", 4},
    {"OnlyTheZeroFits", 13000, 1, "", 0},
    {"CloseMessageWithTwoSpaces", 13010, 256,
     "Failed to close INI file.  You may need to delete Zyloran.ini to save settings in the "
     "future.",
     93},
    {"UnknownId", 13003, 60, "untouched", 0},
};

class LoadStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(LoadStringTest, CopiesAtMostTheBufferLessOne) {
  // The buffer starts with known text, so a call that writes nothing shows: an unknown id leaves
  // "untouched", while a size of 1 must still write the closing zero and make the string empty.
  char buffer[256] = "untouched";
  EXPECT_EQ(WinLoadString(NULLHANDLE, NULLHANDLE, GetParam().id, GetParam().cchMax, buffer),
            GetParam().length);
  EXPECT_STREQ(buffer, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadStringTest, ::testing::ValuesIn(kStrings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp437Test, EveryByteSurvivesTheWayToUnicodeAndBack) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  QString unicode = zyl::nls::FromCp437(all);
  ASSERT_EQ(unicode.size(), 255);
  EXPECT_EQ(zyl::nls::ToCp437(unicode), all);
  EXPECT_EQ(zyl::nls::FromCp437("\xCD\xCD"), QString::fromUtf8("══"));
  EXPECT_EQ(zyl::nls::FromCp437("\x81\xE1\xFA"), QString::fromUtf8("üß·"));
  EXPECT_EQ(zyl::nls::ToCp437(QString::fromUtf8("€")), "?");
}

// `parameter` is the font as the program names it, the point size, a dot and the face; `family` is
// the packaged font that has to take its place.
struct FontCase {
  const char* name;
  const char* parameter;
  const char* family;
  int points;
};

constexpr FontCase kFonts[] = {
    {"TmsRmn12", "12.Tms Rmn", "DejaVu Serif", 12},
    {"TmsRmn8", "8.Tms Rmn", "DejaVu Serif", 8},
    {"SystemProportional", "10.System Proportional", "DejaVu Sans", 10},
    {"Helv", "8.Helv", "DejaVu Sans", 8},
};

class FontNameTest : public WinFixture, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontNameTest, FaceAndPointsBecomeAPackagedFont) {
  QFont font = zyl::win::FontFromName(GetParam().parameter);
  // value(0) gives an empty string when there are no families, so a font without one fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(font.families().value(0), GetParam().family);
  EXPECT_EQ(font.pointSize(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontNameTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zyl::testing
