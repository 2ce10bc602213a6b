// F1 in each dialog of the program, pressed as a user would, on the real frame with the real
// help manager over the shipped help file: the help window shows the dialog's panel, and a
// dialog without a help-table entry of its own is served by its owner's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "main_window_fixture.h"
#include "platform/help.h"
#include "platform/testing/help_seams.h"
#include "shell/help.h"
#include "shipped_help.h"

namespace {

constexpr USHORT kPanelGeneral = 11001;
constexpr USHORT kPanelAlarms = 11101;
constexpr USHORT kPanelPlanets = 11104;
constexpr USHORT ID_MORE_PLANETS_1 = 1233;
constexpr USHORT ID_MORE_PLANETS_2 = 1234;

class DialogHelpKeyTest : public MainWindowTest {
 protected:
  void BeforeCreate() override {
    ASSERT_FALSE(ShippedHelpDir().empty()) << "CTest sets ZYL_SOURCE_DIR to the source tree";
    setenv("HELP", ShippedHelpDir().c_str(), 1);  // NOLINT
    AboutOn = 0;
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    InitHelp();
    ASSERT_EQ(fHelpEnabled, 1U);
  }
  void TearDown() override {
    DestroyHelpInstance();
    MainWindowTest::TearDown();
    unsetenv("HELP");  // NOLINT(concurrency-mt-unsafe)
  }

  // F1 with the help window closed, so that the panel shown is the one this key asked for.
  static USHORT PanelForF1(HWND dialog) {
    zyl::testing::CloseHelpWindow(hwndHelpInstance);
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyF1);
    const zyl::testing::HelpWindowState state = zyl::testing::QueryHelpWindow(hwndHelpInstance);
    return state.open ? state.panel : 0;
  }
};

TEST_F(DialogHelpKeyTest, EveryPlanetPageGivesThePlanetPanel) {
  std::map<ULONG, USHORT> panels;
  onDialog = [&panels](HWND dialog, ULONG id) {
    panels[id] = PanelForF1(dialog);
    if (id == IDD_PLANETS1) zyl::testing::ClickControl(dialog, ID_MORE_PLANETS_1);
    if (id == IDD_PLANETS2) zyl::testing::ClickControl(dialog, ID_MORE_PLANETS_2);
  };
  Command(IDM_PLANET_MENU);
  const std::map<ULONG, USHORT> expected{
      {IDD_PLANETS1, kPanelPlanets}, {IDD_PLANETS2, kPanelPlanets}, {IDD_PLANETS3, kPanelPlanets}};
  EXPECT_EQ(panels, expected);
}

struct DialogCase {
  const char* name;
  USHORT command;
  ULONG dialog;
  USHORT panel;
};

class DialogHelpKeyCaseTest : public DialogHelpKeyTest,
                              public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogHelpKeyCaseTest, ShowsTheDialogsPanel) {
  USHORT shown = 0;
  onDialog = [&shown](HWND dialog, ULONG id) {
    if (id == GetParam().dialog) shown = PanelForF1(dialog);
  };
  Command(GetParam().command);
  EXPECT_EQ(shown, GetParam().panel);
}

const DialogCase kDialogCases[] = {
    {"AlarmDialog", IDM_ALARM_MENU, IDD_ALARM, kPanelAlarms},
    {"AboutBox", IDM_PRODUCT_INFO, IDD_ABOUT, kPanelGeneral},
    {"FirstPlanetPage", IDM_PLANET_MENU, IDD_PLANETS1, kPanelPlanets},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialogHelpKeyCaseTest, ::testing::ValuesIn(kDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
