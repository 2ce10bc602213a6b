// The help file the program ships: every panel the program asks for is there and readable,
// every link leads to a panel, and what the panels say of limits and keys is what the program
// does.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/resources.h"
#include "platform/win.h"
#include "shipped_help.h"

namespace {

constexpr ULONG kHelpTable = 10000;
// Asked for directly by the program: keys help and the About box's "Internet Info".
constexpr USHORT kDirectPanels[] = {11407, 11408};

class ShippedHelpFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(ShippedHelpDir().empty()) << "CTest sets ZYL_SOURCE_DIR to the source tree";
    const std::vector<std::filesystem::path> dirs{ShippedHelpDir()};
    loaded_ = new zyl::help::LoadedHelpFile(zyl::help::LoadHelpFile("ZYLORAN.HLP", dirs));
  }
  static void TearDownTestSuite() {
    delete loaded_;
    loaded_ = nullptr;
  }

  // The reference points into loaded_, so it is valid only between the suite's set-up and
  // tear-down.
  static const zyl::help::HelpFile& File() { return loaded_->file; }

  // Gathers the directly requested panels, each help table window's extended panel and the panel
  // of each item in that window's subtable. Being a set, it holds a panel shared by several items
  // once.
  static std::set<USHORT> PanelsTheProgramUses() {
    std::set<USHORT> panels(std::begin(kDirectPanels), std::end(kDirectPanels));
    for (const zyl::res::HelpTableEntry& window : zyl::res::FindHelpTable(kHelpTable)) {
      panels.insert(window.extendedPanel);
      for (const zyl::res::HelpSubtableEntry& item : zyl::res::FindHelpSubtable(window.subtable)) {
        panels.insert(item.panel);
      }
    }
    return panels;
  }

  static inline zyl::help::LoadedHelpFile* loaded_ = nullptr;
};

TEST_F(ShippedHelpFileTest, LoadsWithoutProblems) {
  ASSERT_EQ(loaded_->error, zyl::help::LoadError::kNone);
  // Each problem is a failure of its own that does not stop the test, so one run reports them all.
  for (const zyl::help::FileProblem& problem : File().Problems()) {
    ADD_FAILURE() << "line " << problem.line << ": " << problem.message;
  }
}

TEST_F(ShippedHelpFileTest, HasASoundPanelForEveryPanelTheProgramUses) {
  const std::set<USHORT> used = PanelsTheProgramUses();
  // Guards against tables that are not found: only the two direct panels would be left, and the
  // loop would pass having checked almost nothing.
  ASSERT_GT(used.size(), 40U);
  for (USHORT number : used) {
    const zyl::help::Panel* panel = File().Find(number);
    ASSERT_NE(panel, nullptr) << "panel " << number << " is missing";
    EXPECT_FALSE(panel->Broken()) << "panel " << number << ": " << panel->problem;
  }
}

TEST_F(ShippedHelpFileTest, EveryLinkLeadsToASoundPanel) {
  for (const zyl::help::Panel& panel : File().Panels()) {
    for (USHORT target : zyl::help::PanelLinks(panel.body)) {
      const zyl::help::Panel* linked = File().Find(target);
      // A link to a missing panel and a link to a broken one count as the same failure.
      EXPECT_TRUE(linked != nullptr && !linked->Broken())
          << "panel " << panel.number << " links to " << target;
    }
  }
}

// ---- what the panels say matches the program

constexpr ULONG kAlarmDialog = 15002;
constexpr USHORT kAlarmMessageField = 15014;
constexpr ULONG kAccelerators = 5555;
constexpr ULONG kMainWindowSubtable = 11000;

TEST_F(ShippedHelpFileTest, AlarmPanelGivesTheMessageFieldsLimit) {
  const zyl::res::DialogTemplate* dialog = zyl::res::FindDialog(kAlarmDialog);
  ASSERT_NE(dialog, nullptr);
  // Stays 0 when the dialog has no such control, which the assertion after the loop catches.
  USHORT limit = 0;
  for (const zyl::res::DialogControl& control : dialog->controls) {
    if (control.id == kAlarmMessageField) limit = control.textLimit;
  }
  ASSERT_GT(limit, 0);
  const zyl::help::Panel* panel = File().Find(11103);
  ASSERT_NE(panel, nullptr);
  // The wording has to match exactly: for a limit of 40, say, the panel must contain "up to 40
  // characters".
  EXPECT_NE(panel->body.find("up to " + std::to_string(limit) + " characters"), std::string::npos);
}

// The names must be spelled as in the keys panel's table, since the two are compared as text. With
// AF_ALT set, a key of 'x' gives "Alt+X". A key without a case here comes out as its number, so a
// new accelerator usually needs a case of its own.
std::string KeyName(const zyl::res::Accelerator& key) {
  if ((key.flags & AF_ALT) != 0) {
    return std::string("Alt+") + static_cast<char>(std::toupper(key.key));
  }
  switch (key.key) {
    case VK_F3:
      return "F3";
    case VK_F12:
      return "F12";
    case VK_UP:
      return "Up arrow";
    case VK_DOWN:
      return "Down arrow";
    default:
      return "key " + std::to_string(key.key);
  }
}

USHORT PanelOfCommand(USHORT command) {
  for (const zyl::res::HelpSubtableEntry& item : zyl::res::FindHelpSubtable(kMainWindowSubtable)) {
    if (item.item == command) return item.panel;
  }
  return 0;
}

// The keys panel's table: each key it names, with the panel its row links to. F1 belongs to
// help itself, not to the accelerator table.
std::map<std::string, USHORT> KeysOfThePanel(const std::string& body) {
  std::map<std::string, USHORT> keys;
  std::istringstream lines(body);
  std::string line;
  while (std::getline(lines, line)) {
    // Calling rfind with position 0 tests only the start of the line. Text outside the table and
    // the heading row are passed over.
    if (line.rfind("| ", 0) != 0 || line.rfind("| Key ", 0) == 0) continue;
    // The search starts behind the opening bar. In "| F3, Alt+X | ..." the cell ends at 11, so the
    // nine characters from 2 on, "F3, Alt+X", are split at the comma.
    const std::size_t cellEnd = line.find(" |", 2);
    const std::vector<USHORT> links = zyl::help::PanelLinks(line);
    std::istringstream names(line.substr(2, cellEnd - 2));
    std::string name;
    while (std::getline(names, name, ',')) {
      // Removes the blank that follows a comma, so " Alt+X" becomes "Alt+X".
      name.erase(0, name.find_first_not_of(' '));
      // All keys of a row share its first link; a row without links gives 0.
      if (name != "F1") keys[name] = links.empty() ? 0 : links.front();
    }
  }
  return keys;
}

TEST_F(ShippedHelpFileTest, KeysPanelListsEveryAcceleratorWithTheHelpOfItsCommand) {
  const zyl::res::AcceleratorTable* table = zyl::res::FindAcceleratorTable(kAccelerators);
  ASSERT_NE(table, nullptr);
  std::map<std::string, USHORT> program;
  for (const zyl::res::Accelerator& key : table->entries) {
    program[KeyName(key)] = PanelOfCommand(key.command);
  }
  const zyl::help::Panel* panel = File().Find(11407);
  ASSERT_NE(panel, nullptr);
  // Comparing whole maps catches a key missing from the panel, a key the program does not have,
  // and a row that links to the wrong panel.
  EXPECT_EQ(KeysOfThePanel(panel->body), program);
}

TEST_F(ShippedHelpFileTest, NamesItsUsingHelpPanel) {
  // The number comes from the help file itself, so this checks that the file agrees with its own
  // panels.
  const zyl::help::Panel* panel = File().Find(File().UsingHelpPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Broken());
}

}  // namespace
