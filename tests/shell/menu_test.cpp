// Menu commands on the real window: the state and the action bar's marks after each.
#include "shell/menu.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "platform/prf.h"
#include "platform/resources.h"
#include "shell/main_window_fixture.h"
#include "temp_dir.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
// Checks menu behaviour mainly through two tables. A command row prepares settings on a finished
// window, sends up to three commands, then checks the program's globals and the check marks. An
// InitMenu row changes the settings before the window exists, so its marks come from start-up
// alone. The single tests after them cover what a row cannot express: message boxes, a failed
// resize, dialogs that change state while open, the saved profile and closing. The globals are
// shared by all of these, and the fixture resets them before each test.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// A row names just the marks it cares about; items it leaves out are not checked.
struct ExpectedMark {
  USHORT id;
  bool checked;
};

struct CommandCase {
  const char* name;
  void (*before)();  // settings in force before the commands; nullptr for the start values
  // Elements a row leaves out are zero, so {IDM_SLOW} is followed by two zeros, which the test
  // skips.
  std::array<USHORT, 3> commands;  // 0 ends the list
  void (*expectState)();
  std::array<ExpectedMark, 6> marks;  // id 0 ends the list
};

// A `before` function runs when the window already has its marks, so a row that changes state
// directly uses this to bring the marks into line first.
void RemarkFromState() { InitMenu(hwndClient); }

// The fixture's FramePos is protected, and the lambdas in the table are not members, so they need
// this free function.
SWP Frame() {
  SWP swp{};
  WinQueryWindowPos(hwndFrame.load(), &swp);
  return swp;
}

constexpr CommandCase kCommandCases[] = {
    {"FastTwiceKeepsFastMarked",
     nullptr,
     {IDM_FAST, IDM_FAST},
     [] { EXPECT_EQ(PlanetTimer, 250); },
     {{{IDM_FAST, true}, {IDM_MEDIUM, false}, {IDM_SLOW, false}}}},
    {"SlowFromAProfileSpeedOf300ClearsTheOtherTwo",
     [] {
       // 300 matches none of the menu speeds 250, 500 and 1000, and InitMenu shows it as medium.
       // Marking fast by hand as well leaves two marks on, so choosing slow has to clear both.
       PlanetTimer = 300;
       RemarkFromState();
       CheckMenuItem(hwndClient, IDM_FAST, TRUE);
     },
     {IDM_SLOW},
     [] { EXPECT_EQ(PlanetTimer, 1000); },
     {{{IDM_SLOW, true}, {IDM_MEDIUM, false}, {IDM_FAST, false}}}},
    {"MediumFromSlowMovesTheMark",
     nullptr,
     {IDM_SLOW, IDM_MEDIUM},
     [] { EXPECT_EQ(PlanetTimer, 500); },
     {{{IDM_MEDIUM, true}, {IDM_SLOW, false}, {IDM_FAST, false}}}},
    {"RotateTwiceFlipsTheTypeTwice",
     nullptr,
     {IDM_STATS_ROTATE, IDM_STATS_ROTATE},
     [] {
       // The type goes from numerical to graphical and back to numerical, while rotation stays on:
       // choosing the item again steps the type and does not switch rotation off.
       EXPECT_EQ(StatsType.load(), IDM_STATS_NUMERICAL);
       EXPECT_EQ(StatsRandom.load(), 1U);
     },
     {{{IDM_STATS_ROTATE, true}, {IDM_STATS_NUMERICAL, false}, {IDM_STATS_GRAPHICAL, false}}}},
    {"RotateOnceFromNumericalGivesGraphical",
     nullptr,
     {IDM_STATS_ROTATE},
     [] { EXPECT_EQ(StatsType.load(), IDM_STATS_GRAPHICAL); },
     {{{IDM_STATS_ROTATE, true}, {IDM_STATS_NUMERICAL, false}}}},
    {"BothWidensTheFrame",
     nullptr,
     {IDM_STATS_BOTH},
     [] {
       // Showing both leaves StatsType at numerical, yet the numerical item loses its mark,
       // because StatsBoth decides which one is marked.
       EXPECT_EQ(StatsBoth.load(), 1U);
       EXPECT_EQ(StatsType.load(), IDM_STATS_NUMERICAL);
       EXPECT_EQ(Frame().cx, 309);
       EXPECT_EQ(Frame().cy, 111);
     },
     {{{IDM_STATS_BOTH, true}, {IDM_STATS_NUMERICAL, false}}}},
    {"OffKeepsTheWideFrameOfBoth",
     nullptr,
     {IDM_STATS_BOTH, IDM_STATS_OFF},
     [] {
       // Off clears StatsOn alone. StatsBoth stays 1, and so the frame keeps the width of 309.
       EXPECT_EQ(StatsOn, 0U);
       EXPECT_EQ(StatsBoth.load(), 1U);
       EXPECT_EQ(Frame().cx, 309);
     },
     {{{IDM_STATS_OFF, true}, {IDM_STATS_BOTH, false}}}},
    {"GraphicalAfterOffNarrowsTheFrame",
     nullptr,
     {IDM_STATS_BOTH, IDM_STATS_OFF, IDM_STATS_GRAPHICAL},
     [] {
       // Choosing a single type switches statistics back on and clears StatsBoth, which brings the
       // width from 309 down to 260.
       EXPECT_EQ(StatsOn, 1U);
       EXPECT_EQ(StatsBoth.load(), 0U);
       EXPECT_EQ(StatsType.load(), IDM_STATS_GRAPHICAL);
       EXPECT_EQ(Frame().cx, 260);
     },
     {{{IDM_STATS_GRAPHICAL, true}, {IDM_STATS_OFF, false}, {IDM_STATS_BOTH, false}}}},
    {"MountainousWithControlsHiddenIs66High",
     [] { ToggleFrameControls(hwndFrame.load()); },
     {IDM_STATS_MOUNTAINOUS},
     [] {
       EXPECT_EQ(StatsType.load(), IDM_STATS_MOUNTAINOUS);
       // With the controls hidden the frame is 45 lower than the usual 111; the width still
       // follows the kind of statistics.
       EXPECT_EQ(Frame().cy, 66);
       EXPECT_EQ(Frame().cx, 260);
     },
     {{{IDM_STATS_MOUNTAINOUS, true}, {IDM_STATS_NUMERICAL, false}}}},
    {"BothWithControlsHiddenIs309By66",
     [] { ToggleFrameControls(hwndFrame.load()); },
     {IDM_STATS_BOTH},
     [] {
       // Width and height are chosen independently: both statistics give 309, hidden controls give
       // 66.
       EXPECT_EQ(Frame().cx, 309);
       EXPECT_EQ(Frame().cy, 66);
     },
     {{{IDM_STATS_BOTH, true}}}},
    {"NumericalWithControlsShownIs111High",
     nullptr,
     {IDM_STATS_NUMERICAL},
     [] {
       EXPECT_EQ(Frame().cy, 111);
       EXPECT_EQ(StatsRandom.load(), 0U);
     },
     {{{IDM_STATS_NUMERICAL, true}, {IDM_STATS_OFF, false}}}},
    {"StarsOfAPlanetWithoutStarsAreRefused",
     [] {
       // Planet 113 does not support stars. The refusal must leave the active flag and the type as
       // they were, with the mark on the no-stars item.
       CurPlanet.store(113);
       StarsActive.store(0);
     },
     {IDM_STARS_TYPE2},
     [] {
       EXPECT_EQ(StarsActive.load(), 0U);
       EXPECT_EQ(StarType.load(), IDM_STARS_TYPE1);
     },
     {{{IDM_STARS_NONE, true}, {IDM_STARS_TYPE2, false}}}},
    {"NoStarsAlwaysSucceeds",
     [] {
       // The same planet as in the refusal row, but with stars already on: switching them off does
       // not depend on the planet.
       CurPlanet.store(113);
       StarsActive.store(1);
       StarType.store(IDM_STARS_TYPE3);
       // Puts the mark on type 3 first, so the command has a mark to remove.
       RemarkFromState();
     },
     {IDM_STARS_NONE},
     [] {
       EXPECT_EQ(StarsActive.load(), 0U);
       // Switching stars off keeps the chosen type; only the active flag drops to 0.
       EXPECT_EQ(StarType.load(), IDM_STARS_TYPE3);
     },
     {{{IDM_STARS_NONE, true}, {IDM_STARS_TYPE3, false}}}},
    {"StarsOfAPlanetWithStarsAreSet",
     nullptr,
     {IDM_STARS_TYPE3},
     [] {
       EXPECT_EQ(StarsActive.load(), 1U);
       EXPECT_EQ(StarType.load(), IDM_STARS_TYPE3);
     },
     {{{IDM_STARS_TYPE3, true}, {IDM_STARS_NONE, false}, {IDM_STARS_TYPE1, false}}}},
    {"CounterclockwiseMovesTheRotationMark",
     nullptr,
     {IDM_COUNTERCLOCKWISE},
     [] { EXPECT_EQ(Direction.load(), 0U); },
     {{{IDM_COUNTERCLOCKWISE, true}, {IDM_CLOCKWISE, false}}}},
    {"StartingSwapSizeMethodSetsItsLevels",
     nullptr,
     {IDM_SWAP_STARTING_SIZE},
     [] {
       // Each method brings its own pair of levels, so the levels must change together with the
       // method: 6 and 3 here, 0.5 and 0.33 for total memory.
       EXPECT_EQ(SwapFileCalcType.load(), 0U);
       EXPECT_EQ(SwapRedLevel.load(), 6.0F);
       EXPECT_EQ(SwapYellowLevel.load(), 3.0F);
     },
     {{{IDM_SWAP_STARTING_SIZE, true}, {IDM_SWAP_TOTAL_MEMORY, false}}}},
    {"TotalMemoryMethodSetsItsLevels",
     nullptr,
     {IDM_SWAP_STARTING_SIZE, IDM_SWAP_TOTAL_MEMORY},
     [] {
       // Total memory is the start value, so the row first moves to the other method; otherwise a
       // command that did nothing would pass.
       EXPECT_EQ(SwapFileCalcType.load(), 1U);
       EXPECT_EQ(SwapRedLevel.load(), 0.5F);
       EXPECT_EQ(SwapYellowLevel.load(), 0.33F);
     },
     {{{IDM_SWAP_TOTAL_MEMORY, true}, {IDM_SWAP_STARTING_SIZE, false}}}},
    {"AlarmsActiveToggles",
     nullptr,
     {IDM_ALARMS_ACTIVE},
     [] { EXPECT_EQ(AlarmActivated.load(), 1U); },
     {{{IDM_ALARMS_ACTIVE, true}}}},
    {"PlanetsActiveToggles",
     nullptr,
     {IDM_PLANETS_ACTIVE},
     [] { EXPECT_EQ(PlanetsOn, 0U); },
     {{{IDM_PLANETS_ACTIVE, false}}}},
    {"RandomToggles",
     nullptr,
     {IDM_RANDOM},
     [] { EXPECT_EQ(RandomPlanet.load(), 0U); },
     {{{IDM_RANDOM, false}}}},
    {"RandomTwiceIsBackOn",
     nullptr,
     {IDM_RANDOM, IDM_RANDOM},
     [] { EXPECT_EQ(RandomPlanet.load(), 1U); },
     {{{IDM_RANDOM, true}}}},
    {"UnhideOnExitToggles",
     nullptr,
     {IDM_UNHIDE_ON_EXIT},
     [] { EXPECT_EQ(UnHideOnExit, 0U); },
     {{{IDM_UNHIDE_ON_EXIT, false}}}},
    {"StartupDialogToggles",
     nullptr,
     {IDM_STARTUP_DIALOG},
     [] { EXPECT_EQ(AboutOn, 0U); },
     {{{IDM_STARTUP_DIALOG, false}}}},
    {"PointersToggle",
     nullptr,
     {IDM_POINTERS},
     [] { EXPECT_EQ(PointerOn, 0U); },
     {{{IDM_POINTERS, false}}}},
    {"DefaultFontIsChosen",
     nullptr,
     {IDM_FONT_DEFAULT},
     [] { EXPECT_EQ(FontType, BOOL{IDM_FONT_DEFAULT}); },
     {{{IDM_FONT_DEFAULT, true}, {IDM_FONT_ZYLORAN, false}}}},
    {"FontChosenWhileHiddenIsMarked",
     [] { ToggleFrameControls(hwndFrame.load()); },
     {IDM_FONT_DEFAULT},
     [] { EXPECT_EQ(FontType, BOOL{IDM_FONT_DEFAULT}); },
     {{{IDM_FONT_DEFAULT, true}, {IDM_FONT_ZYLORAN, false}}}},
    {"NextWrapsFromTheLastPlanet",
     [] { CurPlanet.store(MaxPlanetNum); },
     {IDM_NEXT},
     [] { EXPECT_EQ(CurPlanet.load(), MinPlanetNum); },
     {}},
    {"PreviousWrapsFromTheFirstPlanet",
     [] { CurPlanet.store(MinPlanetNum); },
     {IDM_PREVIOUS},
     [] { EXPECT_EQ(CurPlanet.load(), MaxPlanetNum); },
     {}},
    {"AllDoesNothing",
     nullptr,
     {IDM_HIDE_ALL},
     [] {
       // The command leaves the title bar and the height alone, and its item is still marked
       // afterwards.
       EXPECT_EQ(TitleBarHidden, 0U);
       EXPECT_EQ(Frame().cy, 111);
     },
     {{{IDM_HIDE_ALL, true}}}},
};

class MenuCommandTest : public MainWindowTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MenuCommandTest, LeavesTheStateAndTheMarks) {
  const CommandCase& row = GetParam();
  if (row.before != nullptr) {
    // The window is complete by now, so these functions may use its handles, for example to hide
    // the frame controls.
    row.before();
  }
  for (const USHORT command : row.commands) {
    if (command != 0) {
      // Commands are sent, not posted, so each one has been handled before the next goes out and
      // before the state is read.
      Command(command);
    }
  }
  row.expectState();
  for (const ExpectedMark& mark : row.marks) {
    if (mark.id != 0) {
      // The bar is looked up for each mark, so rows that hide the controls read the detached menu.
      EXPECT_EQ(Checked(ActionBar(), mark.id), mark.checked) << "item " << mark.id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, MenuCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StarRefusalShowsTheWarningBox) {
  CurPlanet.store(113);
  Command(IDM_STARS_TYPE2);
  // A fatal check, since the box is indexed right after it.
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text,
            "I regret to inform you of the following:\n\nThe current planet running does not "
            "support Stars.");
  EXPECT_EQ(boxes[0].title,
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD Zyloran v1.2 Info \xCD\xCD\xCD\xCD\xCD\xCD\xCD");
  EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

TEST_F(MainWindowTest, FailedResizeShowsTheWindowsMessageAfterTheStateChanged) {
  // The window is already open, which matters because opening it calls WinSetWindowPos as well and
  // would have used up the failure.
  zyl::testing::FailNextCalls("WinSetWindowPos", 1);
  Command(IDM_STATS_BOTH);
  // The state is changed before the resize and is not taken back when that fails: StatsBoth is 1
  // while the frame is still 260 wide.
  EXPECT_EQ(StatsBoth.load(), 1U);
  EXPECT_EQ(FramePos().cx, 260);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, "The standard windows could not be created.");
  EXPECT_EQ(boxes[0].title, "Zyloran v1.2");
}

// ---- the marks InitMenu gives for what the profile may hold

struct InitCase {
  const char* name;
  // Runs before the window is created, so it may set state but has no window handle to work with.
  void (*settings)();
  std::array<ExpectedMark, 6> marks;
};

// The statistics marks follow an order of precedence: off, then rotation, then both, then the
// single type. A type outside the known ones marks none of them, while an unknown speed shows
// medium and an unknown font shows the default.
constexpr InitCase kInitCases[] = {
    {"StartValues",
     [] {},
     {{{IDM_STATS_NUMERICAL, true},
       {IDM_MEDIUM, true},
       {IDM_CLOCKWISE, true},
       {IDM_STARS_NONE, true},
       {IDM_FONT_ZYLORAN, true},
       {IDM_SWAP_TOTAL_MEMORY, true}}}},
    {"OffComesFirst",
     [] {
       // Rotation is set as well, to show that it loses its mark when statistics are off.
       StatsOn = 0;
       StatsRandom.store(1);
     },
     {{{IDM_STATS_OFF, true}, {IDM_STATS_ROTATE, false}, {IDM_STATS_NUMERICAL, false}}}},
    {"RotationBeforeBoth",
     [] {
       // Both flags are set, and rotation takes the mark.
       StatsRandom.store(1);
       StatsBoth.store(1);
     },
     {{{IDM_STATS_ROTATE, true}, {IDM_STATS_BOTH, false}}}},
    {"UnknownStatsTypeMarksNone",
     [] { StatsType.store(7000); },
     {{{IDM_STATS_NUMERICAL, false},
       {IDM_STATS_GRAPHICAL, false},
       {IDM_STATS_MOUNTAINOUS, false}}}},
    {"SpeedOf300ShowsMedium",
     [] { PlanetTimer = 300; },
     {{{IDM_MEDIUM, true}, {IDM_FAST, false}, {IDM_SLOW, false}}}},
    {"FastSpeed", [] { PlanetTimer = 250; }, {{{IDM_FAST, true}, {IDM_MEDIUM, false}}}},
    {"Counterclockwise",
     [] { Direction.store(0); },
     {{{IDM_COUNTERCLOCKWISE, true}, {IDM_CLOCKWISE, false}}}},
    {"StarsOfAKnownType",
     [] {
       StarsActive.store(1);
       StarType.store(IDM_STARS_TYPE2);
     },
     {{{IDM_STARS_TYPE2, true}, {IDM_STARS_NONE, false}}}},
    {"UnknownFontShowsDefault",
     [] { FontType = 1234; },
     {{{IDM_FONT_DEFAULT, true}, {IDM_FONT_ZYLORAN, false}}}},
    {"StartingSwapSizeMethod",
     [] { SwapFileCalcType.store(0); },
     {{{IDM_SWAP_STARTING_SIZE, true}, {IDM_SWAP_TOTAL_MEMORY, false}}}},
    {"Flags",
     [] {
       // All six flags get the opposite of their start value, so a mark that ignored its flag
       // would show up.
       PlanetsOn = 0;
       AboutOn = 0;
       PointerOn = 0;
       AlarmActivated.store(1);
       RandomPlanet.store(0);
       UnHideOnExit = 0;
     },
     {{{IDM_PLANETS_ACTIVE, false},
       {IDM_STARTUP_DIALOG, false},
       {IDM_POINTERS, false},
       {IDM_ALARMS_ACTIVE, true},
       {IDM_RANDOM, false},
       {IDM_UNHIDE_ON_EXIT, false}}}},
};

class InitMenuTest : public MainWindowTest, public ::testing::WithParamInterface<InitCase> {
 protected:
  // The base SetUp calls this after its reset and before opening the window, so the settings are
  // neither wiped nor too late.
  void BeforeCreate() override { GetParam().settings(); }
};

// InitMenu is not called here; the marks must already be right once the fixture has opened the
// window.
TEST_P(InitMenuTest, ActionBarShowsTheSettingsWhenTheClientIsShown) {
  for (const ExpectedMark& mark : GetParam().marks) {
    if (mark.id != 0) {
      EXPECT_EQ(Checked(ActionBar(), mark.id), mark.checked) << "item " << mark.id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, InitMenuTest, ::testing::ValuesIn(kInitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StarsOfAnUnknownTypeAreSwitchedOff) {
  StarsActive.store(1);
  // 6180 is not a star type. InitMenu does more than choose a mark here: it writes StarsActive
  // back to 0, so that state and menu agree.
  StarType.store(6180);
  InitMenu(hwndClient);
  EXPECT_EQ(StarsActive.load(), 0U);
  EXPECT_TRUE(Checked(ActionBar(), IDM_STARS_NONE));
}

// ---- the planet dialog sequence

TEST_F(MainWindowTest, CancelledPlanetDialogRestoresThePlanetShownWhenItOpened) {
  CurPlanet.store(120);
  onDialog = [](HWND, ULONG id) {
    if (id == IDD_PLANETS1) {
      // Two changes in a row tell the planet at opening from the previous one: stepping back once
      // would give 130, not 120.
      CurPlanet.store(130);
      CurPlanet.store(140);
    }
  };
  planetDialogResult = 0;
  Command(IDM_PLANET_MENU);
  EXPECT_EQ(CurPlanet.load(), 120);
}

TEST_F(MainWindowTest, SetPlanetStopsTheRotationAndMarksTheTypeInForce) {
  Command(IDM_STATS_ROTATE);  // graphical, rotating
  onDialog = [](HWND, ULONG id) {
    if (id == IDD_PLANETS1) {
      CurPlanet.store(150);
    }
  };
  // A non-zero result accepts the dialog, so planet 150 stays; with 0 the earlier planet would
  // return.
  planetDialogResult = 1;
  Command(IDM_PLANET_MENU);
  EXPECT_EQ(CurPlanet.load(), 150);
  // Accepting a planet ends the rotation but keeps the type it had reached. One step from
  // numerical had made it graphical, so that item takes the mark.
  EXPECT_EQ(StatsRandom.load(), 0U);
  EXPECT_FALSE(Checked(ActionBar(), IDM_STATS_ROTATE));
  EXPECT_TRUE(Checked(ActionBar(), IDM_STATS_GRAPHICAL));
  EXPECT_FALSE(Checked(ActionBar(), IDM_STATS_NUMERICAL));
}

TEST_F(MainWindowTest, MountainousMarksGraphicalAfterThePlanetDialog) {
  Command(IDM_STATS_MOUNTAINOUS);
  planetDialogResult = 0;
  Command(IDM_PLANET_MENU);
  EXPECT_TRUE(Checked(ActionBar(), IDM_STATS_GRAPHICAL));
  EXPECT_FALSE(Checked(ActionBar(), IDM_STATS_NUMERICAL));
  EXPECT_TRUE(Checked(ActionBar(), IDM_STATS_MOUNTAINOUS));
}

TEST_F(MainWindowTest, AlarmDialogLeavesTheAlarmMarkAsItSetTheAlarm) {
  onDialog = [](HWND, ULONG id) {
    if (id == IDD_ALARM) {
      // The dialog changes the flag without touching the menu, so the mark can be right only if it
      // is set again after the dialog closes.
      AlarmActivated.store(1);
    }
  };
  Command(IDM_ALARM_MENU);
  EXPECT_TRUE(Checked(ActionBar(), IDM_ALARMS_ACTIVE));
  EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), IDD_ALARM), dialogs.end());
}

TEST_F(MainWindowTest, SaveNowRecordsTheFramesPlaceAndTheSettings) {
  // Declared first so that the directory outlives the profile, which is closed before the test
  // ends.
  const zyl::testing::TempDir dir;
  hini = PrfOpenProfile(hab.load(), (dir.path() / "ZYLORAN.INI").c_str());
  ASSERT_NE(hini, NULLHANDLE);
  // SWP_MOVE alone makes the call ignore the two zeros given as the size.
  WinSetWindowPos(hwndFrame.load(), HWND_TOP, 120, 340, 0, 0, SWP_MOVE);
  Command(IDM_FAST);
  Command(IDM_SAVE_NOW);
  char text[50] = {};
  PrfQueryProfileString(hini, "Zyloran", "XPosition", "", text, sizeof text);
  EXPECT_STREQ(text, "120");
  PrfQueryProfileString(hini, "Zyloran", "YPosition", "", text, sizeof text);
  EXPECT_STREQ(text, "340");
  // The fast command set the timer to 250, and the saved value must be that one and not the
  // fallback of 0.
  EXPECT_EQ(PrfQueryProfileInt(hini, "Zyloran", "PlanetTimer", 0), 250);
  PrfCloseProfile(hini);
  // The handle is closed, so the global is cleared to keep later code from using it.
  hini = NULLHANDLE;
}

TEST_F(MainWindowTest, ExitClosesTheClient) {
  // Checked first so that the null at the end proves a change made by closing.
  ASSERT_NE(hpsPlanet.load(), NULLHANDLE);
  Command(IDM_EXIT);
  // The exit takes effect through queued messages, so they are delivered before the result is
  // read.
  zyl::testing::PumpMessages();
  EXPECT_EQ(hpsPlanet.load(), NULLHANDLE);
}

// The menu's rows name their help panels, and the shell's tables their commands; each item has
// both.
std::span<const zyl::res::HelpSubtableEntry> MainWindowHelpItems() {
  for (const zyl::res::HelpTableEntry& window : zyl::res::FindHelpTable(ID_HELP_TABLE)) {
    if (window.window == ID_FRAME_RESOURCES) return zyl::res::FindHelpSubtable(window.subtable);
  }
  return {};
}

TEST(MenuTablesTest, EveryItemHasACommandAndAHelpPanel) {
  const zyl::res::Menu* menu = zyl::res::FindMenu(ID_FRAME_RESOURCES);
  ASSERT_NE(menu, nullptr);
  const auto helpItems = MainWindowHelpItems();
  ASSERT_FALSE(helpItems.empty());
  for (const zyl::res::MenuItem& item : menu->items) {
    if ((item.style & MIS_SEPARATOR) != 0) continue;
    if ((item.style & MIS_SUBMENU) == 0) {
      EXPECT_TRUE(HasMenuCommand(item.id)) << item.text << " (" << item.id << ") has no command";
    }
    EXPECT_TRUE(std::any_of(helpItems.begin(), helpItems.end(),
                            [&item](const auto& entry) { return entry.item == item.id; }))
        << item.text << " (" << item.id << ") has no help panel";
  }
}

}  // namespace
