// Help table 10000 and its subtables: for each window, the panels of its items.
#include <array>
#include <span>

#include "core/ids.h"
#include "main_window_help.h"
#include "platform/resources.h"

namespace zyl::res {
namespace {

// The main window's items are the menu's; its rows name their panels.
constexpr USHORT kMainWindowSubtable = 11000;

constexpr std::array<HelpTableEntry, 5> kHelpTable{{
    {ID_FRAME_RESOURCES, kMainWindowSubtable, 11001},  // main frame window
    {IDD_ABOUT, 11500, 11001},                         // About dialog
    {IDD_ALARM, 11502, 11101},                         // alarm dialog
    {IDD_PLANETS1, 11505, 11104},                      // first planet page
    {IDD_PLANETS2, 11506, 11104},                      // second planet page
}};

// Ids 1 and 2 are the push buttons of the dialog templates: here 1 is "Okay", in the dialogs below
// 1 is "Set" and 2 "Cancel".
constexpr std::array<HelpSubtableEntry, 2> kAboutItems{
    {{ID_ABOUT_INTERNET_INFO, PANEL_INTERNET_INFO}, {1, 11001}}};
// Both buttons lead to the panel of the dialog itself, as do the buttons of the planet pages.
constexpr std::array<HelpSubtableEntry, 2> kAlarmItems{{{2, 11101}, {1, 11101}}};
constexpr std::array<HelpSubtableEntry, 3> kPlanetPage1Items{
    {{2, 11104}, {1, 11104}, {ID_MORE_PLANETS1, 11104}}};
constexpr std::array<HelpSubtableEntry, 3> kPlanetPage2Items{
    {{2, 11104}, {1, 11104}, {ID_MORE_PLANETS2, 11104}}};

// The span only refers to its items, so they must be static arrays like those above.
struct Subtable {
  ULONG id;
  std::span<const HelpSubtableEntry> entries;
};

constexpr std::array<Subtable, 4> kSubtables{{
    {11500, kAboutItems},
    {11502, kAlarmItems},
    {11505, kPlanetPage1Items},
    {11506, kPlanetPage2Items},
}};

}  // namespace

// Any other id gives an empty span, so a caller can loop over the result without a check.
std::span<const HelpTableEntry> FindHelpTable(ULONG id) {
  if (id != ID_HELP_TABLE) return {};
  return kHelpTable;
}

std::span<const HelpSubtableEntry> FindHelpSubtable(ULONG id) {
  if (id == kMainWindowSubtable) return MainWindowHelpItems();
  for (const Subtable& subtable : kSubtables) {
    if (subtable.id == id) return subtable.entries;
  }
  return {};
}

}  // namespace zyl::res
