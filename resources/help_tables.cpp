// Help table 10000 and its subtables: for each window, the panels of its items.
#include <array>
#include <span>

#include "core/ids.h"
#include "platform/resources.h"

namespace zyl::res {
namespace {

constexpr std::array<HelpTableEntry, 5> kHelpTable{{
    {ID_FRAME_RESOURCES, 11000, 11001},  // main frame window
    {IDD_ABOUT, 11500, 11001},           // About dialog
    {IDD_ALARM, 11502, 11101},           // alarm dialog
    {IDD_PLANETS1, 11505, 11104},        // first planet page
    {IDD_PLANETS2, 11506, 11104},        // second planet page
}};

// The main window's items are its menu commands; 6160 to 6164, 6180 to 6182, 6187 and 6199
// name no command of the menu and keep their numbers.
constexpr auto kMainWindowItems = std::to_array<HelpSubtableEntry>({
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

constexpr std::array<HelpSubtableEntry, 2> kAboutItems{
    {{ID_ABOUT_INTERNET_INFO, PANEL_INTERNET_INFO}, {1, 11001}}};
constexpr std::array<HelpSubtableEntry, 2> kAlarmItems{{{2, 11101}, {1, 11101}}};
constexpr std::array<HelpSubtableEntry, 3> kPlanetPage1Items{
    {{2, 11104}, {1, 11104}, {ID_MORE_PLANETS1, 11104}}};
constexpr std::array<HelpSubtableEntry, 3> kPlanetPage2Items{
    {{2, 11104}, {1, 11104}, {ID_MORE_PLANETS2, 11104}}};

struct Subtable {
  ULONG id;
  std::span<const HelpSubtableEntry> entries;
};

constexpr std::array<Subtable, 5> kSubtables{{
    {11000, kMainWindowItems},
    {11500, kAboutItems},
    {11502, kAlarmItems},
    {11505, kPlanetPage1Items},
    {11506, kPlanetPage2Items},
}};

}  // namespace

std::span<const HelpTableEntry> FindHelpTable(ULONG id) {
  if (id != ID_HELP_TABLE) return {};
  return kHelpTable;
}

std::span<const HelpSubtableEntry> FindHelpSubtable(ULONG id) {
  for (const Subtable& subtable : kSubtables) {
    if (subtable.id == id) return subtable.entries;
  }
  return {};
}

}  // namespace zyl::res
