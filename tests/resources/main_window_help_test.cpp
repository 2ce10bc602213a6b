// The main window's help subtable, which the menu's rows give: an id keeps the panel it has
// always had, and no id is named twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>

#include "core/ids.h"
#include "platform/resources.h"

namespace {

using zyl::res::HelpSubtableEntry;

constexpr ULONG kMainWindowSubtable = 11000;

constexpr auto kKnownPanels = std::to_array<HelpSubtableEntry>({
    {IDM_SET, 11100},
    {IDM_ALARMS, 11101},
    {IDM_ALARMS_ACTIVE, 11102},
    {IDM_ALARM_MENU, 11103},
    {IDM_PLANETS, 11104},
    {IDM_PLANETS_ACTIVE, 11555},
    {IDM_NEXT, 11105},
    {IDM_PREVIOUS, 11106},
    {IDM_RANDOM, 11107},
    {IDM_PLANET_MENU, 11108},
    {IDM_STATISTICS, 11109},
    {IDM_STATS_OFF, 11115},
    {IDM_STATS_NUMERICAL, 11110},
    {IDM_STATS_GRAPHICAL, 11111},
    {IDM_STATS_ROTATE, 11112},
    {IDM_STATS_BOTH, 11900},
    {IDM_STATS_MOUNTAINOUS, 11901},
    {IDM_SWAP_OPTIONS, 11902},
    {IDM_SWAP_TOTAL_MEMORY, 11902},
    {IDM_SWAP_STARTING_SIZE, 11902},
    {IDM_DEFAULTS, 11113},
    {IDM_SAVE_NOW, 11114},
    {IDM_SPEED, 11119},
    {IDM_FAST, 11119},
    {IDM_MEDIUM, 11119},
    {IDM_SLOW, 11119},
    {IDM_ROTATION, 11123},
    {IDM_CLOCKWISE, 11123},
    {IDM_COUNTERCLOCKWISE, 11123},
    {6160, 11126},
    {6161, 11127},
    {6162, 11128},
    {6163, 11128},
    {6164, 11128},
    {IDM_STARS, 11131},
    {IDM_STARS_NONE, 11131},
    {IDM_STARS_TYPE1, 11131},
    {IDM_STARS_TYPE2, 11131},
    {IDM_STARS_TYPE3, 11131},
    {6180, 11136},
    {6181, 11136},
    {6182, 11136},
    {IDM_HIDE_MENU, 11139},
    {IDM_UNHIDE_ON_EXIT, 11139},
    {6187, 11139},
    {IDM_HIDE_ALL, 11139},
    {IDM_STARTUP_DIALOG, 11156},
    {IDM_FONTS, 11143},
    {IDM_FONT_DEFAULT, 11143},
    {IDM_FONT_ZYLORAN, 11143},
    {IDM_POINTERS, 11905},
    {6199, 11146},
    {IDM_HIDE, 11200},
    {IDM_EXIT, 11300},
    {IDM_HELP, 11401},
    {IDM_USING_HELP, 11402},
    {IDM_GENERAL_HELP, 11403},
    {IDM_KEYS_HELP, 11404},
    {IDM_HELP_INDEX, 11405},
    {IDM_PRODUCT_INFO, 11406},
});

std::span<const HelpSubtableEntry> MainWindowHelp() {
  return zyl::res::FindHelpSubtable(kMainWindowSubtable);
}

long TimesNamed(USHORT item) {
  const auto entries = MainWindowHelp();
  return std::count_if(entries.begin(), entries.end(),
                       [item](const HelpSubtableEntry& entry) { return entry.item == item; });
}

TEST(MainWindowHelpTest, EveryKnownIdKeepsItsPanel) {
  const auto entries = MainWindowHelp();
  for (const HelpSubtableEntry& known : kKnownPanels) {
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&known](const HelpSubtableEntry& entry) { return entry.item == known.item; });
    ASSERT_NE(found, entries.end()) << known.item << " is not in the subtable";
    EXPECT_EQ(found->panel, known.panel) << known.item;
  }
}

TEST(MainWindowHelpTest, NamesNoIdTwice) {
  for (const HelpSubtableEntry& entry : MainWindowHelp()) {
    EXPECT_EQ(TimesNamed(entry.item), 1) << entry.item;
  }
}

}  // namespace
