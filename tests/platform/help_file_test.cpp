// The help-file reader: panels, broken panels, links, and where the file is found.
#include "platform/help/help_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace {

using zyl::help::HelpFile;
using zyl::help::LoadError;
using zyl::help::Panel;

// A broken panel stays in the list, so a case names it here with broken set; a panel whose
// directive is rejected is left out.
struct ExpectedPanel {
  USHORT number;
  const char* title;
  const char* body;
  bool broken;
};

struct ParseCase {
  const char* name;
  const char* text;
  std::vector<ExpectedPanel> panels;
  // Counts rejected directives, not broken panels: a panel without a title or text is kept and
  // adds nothing here.
  std::size_t problems;
  // Zero stands for a file that names no using-help panel, which works because 0 is refused as a
  // panel number.
  USHORT usingHelp;
};

class ParseHelpFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseHelpFileTest, ReadsPanelsAndRecordsProblems) {
  const ParseCase& c = GetParam();
  const HelpFile file = zyl::help::ParseHelpFile(c.text);
  ASSERT_EQ(file.Panels().size(), c.panels.size());
  for (std::size_t i = 0; i < c.panels.size(); ++i) {
    const Panel& panel = file.Panels()[i];
    const ExpectedPanel& want = c.panels[i];
    EXPECT_EQ(panel.number, want.number) << i;
    EXPECT_EQ(panel.title, want.title) << i;
    EXPECT_EQ(panel.body, want.body) << i;
    EXPECT_EQ(panel.Broken(), want.broken) << i << ": " << panel.problem;
    // Compares addresses, not contents: Find has to point at the element in the file's own list.
    // With a duplicate number this also shows that the lookup leads to the first panel, the one
    // that was kept.
    EXPECT_EQ(file.Find(want.number), &panel) << i;
  }
  EXPECT_EQ(file.Problems().size(), c.problems);
  EXPECT_EQ(file.UsingHelpPanel(), c.usingHelp);
}

// In BadNumbersSkipWholePanel the numbers 0, 65536 and 12a and the missing number give four
// problems, and the lines z, b, m and n vanish with their headings, so just panel 4 is left. An
// unknown directive such as ::note costs one problem and ends the open panel. Trimming takes blank
// lines off both ends of a body but keeps the indent of its first text line.
const ParseCase kParseCases[] = {
    {"HeaderAndUnknownDirectiveMakeNoPanel", "The file.\n::x is only text\n", {}, 1, 0},
    {"TwoPanels",
     "header\n::panel 11001 General help\nLine one.\n\nLine two.\n::panel 11100 Set\nSet it.\n",
     {{11001, "General help", "Line one.\n\nLine two.", false}, {11100, "Set", "Set it.", false}},
     0,
     0},
    {"WindowsLineEnds", "::panel 7 Title \r\nA\r\nB\r\n", {{7, "Title", "A\r\nB", false}}, 0, 0},
    {"BlankLinesAroundBodyTrimmed",
     "::panel 5 T\n\n\n  text\n\n\n",
     {{5, "T", "  text", false}},
     0,
     0},
    {"NoFinalNewline", "::panel 9 T\nlast", {{9, "T", "last", false}}, 0, 0},
    {"DuplicateKeepsFirst",
     "::panel 3 First\none\n::panel 3 Second\ntwo\n",
     {{3, "First", "one", false}},
     1,
     0},
    {"BadNumbersSkipWholePanel",
     "::panel 0 Zero\nz\n::panel 65536 Big\nb\n::panel 12a Mixed\nm\n::panel\nn\n::panel 4 "
     "Ok\nok\n",
     {{4, "Ok", "ok", false}},
     4,
     0},
    {"HighestNumber", "::panel 65535 Top\nt\n", {{65535, "Top", "t", false}}, 0, 0},
    {"NoTitleIsBroken", "::panel 8\ntext\n", {{8, "", "text", true}}, 0, 0},
    {"NoTextIsBroken",
     "::panel 8 Empty\n\n   \n::panel 9 Full\nx\n",
     {{8, "Empty", "", true}, {9, "Full", "x", false}},
     0,
     0},
    {"InvalidUtf8IsBroken", "::panel 8 T\nbad \xC3(\n", {{8, "T", "bad \xC3(", true}}, 0, 0},
    {"Utf8Kept",
     "::panel 8 T\nColor Shift \xCE\xB1\n",
     {{8, "T", "Color Shift \xCE\xB1", false}},
     0,
     0},
    {"UnknownDirectiveEndsPanel", "::panel 8 T\nx\n::note y\nlost\n", {{8, "T", "x", false}}, 1, 0},
    {"UsingHelp",
     "::usinghelp 11402\n::panel 11402 Using help\nu\n",
     {{11402, "Using help", "u", false}},
     0,
     11402},
    {"UsingHelpNeedsOneNumber", "::usinghelp 1 2\n::usinghelp x\n", {}, 2, 0},
    {"SingleColonIsText", ":panel 1 T\n", {}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseHelpFileTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
  const char* name;
  const char* body;
  std::vector<USHORT> links;
};

class PanelLinksTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PanelLinksTest, FindsPanelNumbers) {
  // Links come back in the order of the text with repeats kept. The function gets just the body,
  // so it cannot tell whether such a panel exists.
  EXPECT_EQ(zyl::help::PanelLinks(GetParam().body), GetParam().links);
}

// A number has to lie in 1 to 65535 to count: of the five links in BadNumbersLeftOut the empty
// one, 0, x1 and 70000 are dropped without stopping the scan, which still reaches 5. A link
// without its closing bracket yields nothing.
const LinkCase kLinkCases[] = {
    {"None", "no links [here](http://x)", {}},
    {"Several", "[a](panel:11103) and [b](panel:7), [c](panel:11103)", {11103, 7, 11103}},
    {"BadNumbersLeftOut",
     "[a](panel:) [b](panel:0) [c](panel:x1) [d](panel:70000) [e](panel:5)",
     {5}},
    {"Unclosed", "[a](panel:11103", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PanelLinksTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
  const char* name;
  std::string_view text;
  bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Validates) {
  EXPECT_EQ(zyl::help::IsValidUtf8(GetParam().text), GetParam().valid);
}

// C0 AF and E0 80 AF both spell U+002F, which fits in one byte, so these longer forms are invalid.
// ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last
// code point. CD announces a two-byte sequence, so it fails alone.
const Utf8Case kUtf8Cases[] = {
    {"Ascii", "plain", true},
    {"TwoBytes", "\xC3\x9F", true},
    {"ThreeBytes", "\xE2\x95\x90", true},
    {"FourBytes", "\xF0\x9F\x8C\x8D", true},
    {"OverlongTwo", "\xC0\xAF", false},
    {"OverlongThree", "\xE0\x80\xAF", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"AboveLastCodePoint", "\xF4\x90\x80\x80", false},
    {"Truncated", "\xE2\x95", false},
    {"StrayContinuation", "\x80", false},
    {"Cp437Byte", "\xCD", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tree of directories: a program directory, its data directory, and two along HELP.
class HelpFileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"prefix/lib/zyloran", "prefix/share/zyloran", "a", "b"}) {
      std::filesystem::create_directories(root_.path() / dir);
    }
  }

  void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(root_.path() / path, std::ios::binary) << text;
  }

  std::vector<std::filesystem::path> Dirs() const {
    return zyl::help::HelpFileSearchDirs(
        root_.path() / "prefix/lib/zyloran",
        (root_.path() / "a").string() + ";" + (root_.path() / "b").string());
  }

  std::filesystem::path Found() const {
    const auto dirs = Dirs();
    return zyl::help::FindHelpFile("ZYLORAN.HLP", dirs).value_or("");
  }

  zyl::testing::TempDir root_;
};

// Files are added from the last place searched to the first, so each new one has to win over those
// already there. The copy in a has a lower-case name, so the search must match names without
// regard to case and report the spelling on disk.
TEST_F(HelpFileSearchTest, ProgramDirectoryFirstThenDataDirectoryThenHelpPath) {
  Write("b/ZYLORAN.HLP", "::panel 1 b\nb\n");
  EXPECT_EQ(Found(), root_.path() / "b/ZYLORAN.HLP");
  Write("a/zyloran.hlp", "::panel 1 a\na\n");
  EXPECT_EQ(Found(), root_.path() / "a/zyloran.hlp");
  Write("prefix/share/zyloran/ZYLORAN.HLP", "::panel 1 s\ns\n");
  EXPECT_EQ(std::filesystem::weakly_canonical(Found()),
            std::filesystem::weakly_canonical(root_.path() / "prefix/share/zyloran/ZYLORAN.HLP"));
  Write("prefix/lib/zyloran/ZYLORAN.HLP", "::panel 1 p\np\n");
  EXPECT_EQ(Found(), root_.path() / "prefix/lib/zyloran/ZYLORAN.HLP");
}

TEST_F(HelpFileSearchTest, HelpPathTakesColonsAndSkipsEmptyEntries) {
  // Split at colons this gives two empty entries, the directory a and a single space. One
  // directory is left, so the blank entry and the empty program directory are dropped as well.
  const auto dirs = zyl::help::HelpFileSearchDirs("", "::" + (root_.path() / "a").string() + ": ");
  ASSERT_EQ(dirs.size(), 1U);
  EXPECT_EQ(dirs[0], root_.path() / "a");
}

TEST_F(HelpFileSearchTest, DirectoryOfThatNameIsNotTheFile) {
  std::filesystem::create_directories(root_.path() / "a/ZYLORAN.HLP");
  EXPECT_EQ(Found(), "");
}

struct LoadCase {
  const char* name;
  bool write;
  std::size_t size;  // of the text written, 0 for `text` as it is
  const char* text;
  LoadError error;
};

// HelpFileSearchTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class LoadHelpFileTest : public HelpFileSearchTest,
                         public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadHelpFileTest, ReportsWhyTheFileCannotBeUsed) {
  const LoadCase& c = GetParam();
  if (c.write) {
    std::string text = c.text;
    // Padding leaves the valid heading at the start, so the size is what makes the load fail.
    if (c.size > 0) text.resize(c.size, 'x');
    Write("a/ZYLORAN.HLP", text);
  }
  const auto dirs = Dirs();
  const zyl::help::LoadedHelpFile loaded = zyl::help::LoadHelpFile("ZYLORAN.HLP", dirs);
  EXPECT_EQ(loaded.error, c.error);
  EXPECT_EQ(loaded.file.Panels().empty(), c.error != LoadError::kNone);
}

// A lone heading makes a broken panel, yet the file loads, because kNoPanels is about a file with
// no panel entries at all. TooLarge is one byte over the limit.
const LoadCase kLoadCases[] = {
    {"Missing", false, 0, "", LoadError::kNotFound},
    {"Readable", true, 0, "::panel 1 T\nt\n", LoadError::kNone},
    {"OnlyBrokenPanelsStillLoad", true, 0, "::panel 1 T\n", LoadError::kNone},
    {"NoPanels", true, 0, "just words\n", LoadError::kNoPanels},
    {"Empty", true, 0, "", LoadError::kNoPanels},
    {"TooLarge", true, zyl::help::kMaxHelpFileSize + 1, "::panel 1 T\n", LoadError::kUnreadable},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadHelpFileTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
