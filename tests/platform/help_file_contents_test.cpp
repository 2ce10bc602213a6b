// The help file the program ships: every panel the program asks for is there and readable,
// and every link leads to a panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/resources.h"

namespace {

constexpr ULONG kHelpTable = 10000;
// Asked for directly by the program: keys help and the About box's "Internet Info".
constexpr USHORT kDirectPanels[] = {11407, 11408};

class ShippedHelpFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* source = std::getenv("ZYL_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "CTest sets ZYL_SOURCE_DIR to the source tree";
    const std::vector<std::filesystem::path> dirs{std::filesystem::path(source) / "help"};
    loaded_ = new zyl::help::LoadedHelpFile(zyl::help::LoadHelpFile("ZYLORAN.HLP", dirs));
  }
  static void TearDownTestSuite() {
    delete loaded_;
    loaded_ = nullptr;
  }

  static const zyl::help::HelpFile& File() { return loaded_->file; }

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
  for (const zyl::help::FileProblem& problem : File().Problems()) {
    ADD_FAILURE() << "line " << problem.line << ": " << problem.message;
  }
}

TEST_F(ShippedHelpFileTest, HasASoundPanelForEveryPanelTheProgramUses) {
  const std::set<USHORT> used = PanelsTheProgramUses();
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
      EXPECT_TRUE(linked != nullptr && !linked->Broken())
          << "panel " << panel.number << " links to " << target;
    }
  }
}

TEST_F(ShippedHelpFileTest, NamesItsUsingHelpPanel) {
  const zyl::help::Panel* panel = File().Find(File().UsingHelpPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Broken());
}

}  // namespace
