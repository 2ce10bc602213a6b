// Menu 5555: the action bar and, while the frame controls are hidden, the popup menu; and the
// main window's help subtable, whose panels the menu's rows name.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "core/ids.h"
#include "main_window_help.h"
#include "platform/resources.h"
#include "platform/win.h"

namespace zyl::res {
namespace {

// All separators share this id, so a lookup by it cannot tell one from another.
constexpr USHORT kSeparatorId = 65535;
constexpr USHORT kSubmenu = MIS_TEXT | MIS_SUBMENU;

// An item of the menu with the help panel of the main window that it names.
struct MenuRow {
  MenuItem item;
  USHORT panel;  // 0 for separators
};

constexpr MenuRow Item(int level, USHORT id, const char* text, USHORT panel) {
  return {{level, id, text, MIS_TEXT, 0}, panel};
}
constexpr MenuRow CheckedItem(int level, USHORT id, const char* text, USHORT panel) {
  return {{level, id, text, MIS_TEXT, MIA_CHECKED}, panel};
}
constexpr MenuRow Submenu(int level, USHORT id, const char* text, USHORT panel) {
  return {{level, id, text, kSubmenu, 0}, panel};
}
constexpr MenuRow Separator(int level) {
  return {{level, kSeparatorId, nullptr, MIS_SEPARATOR, MIA_DISABLED}, 0};
}

constexpr std::array kMainRows{
    Submenu(1, IDM_SET, "~Set", 11100),
    Submenu(2, IDM_ALARMS, "~Alarms", 11101),
    Item(3, IDM_ALARMS_ACTIVE, "~Alarms Active", 11102),
    Separator(3),
    Item(3, IDM_ALARM_MENU, "~Menu", 11103),
    Submenu(2, IDM_PLANETS, "~Planets", 11104),
    Item(3, IDM_PLANETS_ACTIVE, "~Active", 11555),
    Separator(3),
    Item(3, IDM_NEXT, "~Next", 11105),
    Item(3, IDM_PREVIOUS, "~Previous", 11106),
    Separator(3),
    Item(3, IDM_RANDOM, "~Random", 11107),
    Separator(3),
    Item(3, IDM_PLANET_MENU, "~Menu", 11108),
    Submenu(2, IDM_STATISTICS, "~Statistics", 11109),
    Item(3, IDM_STATS_OFF, "~Off", 11115),
    Separator(3),
    Item(3, IDM_STATS_NUMERICAL, "~Numerical Only", 11110),
    Item(3, IDM_STATS_GRAPHICAL, "~Graphical Only", 11111),
    Item(3, IDM_STATS_ROTATE, "~Rotate Num/Graph", 11112),
    Item(3, IDM_STATS_BOTH, "~Both", 11900),
    Item(3, IDM_STATS_MOUNTAINOUS, "~Mountainous", 11901),
    Separator(3),
    Submenu(3, IDM_SWAP_OPTIONS, "Swap File Options", 11902),
    Item(4, IDM_SWAP_TOTAL_MEMORY, "~Total Memory Method", 11902),
    Item(4, IDM_SWAP_STARTING_SIZE, "~Starting Swap Size Method", 11902),
    Submenu(2, IDM_DEFAULTS, "~Defaults", 11113),
    Item(3, IDM_SAVE_NOW, "Save ~Now", 11114),
    Submenu(2, IDM_SPEED, "S~peed", 11119),
    Item(3, IDM_FAST, "~Fast", 11119),
    Item(3, IDM_MEDIUM, "~Medium", 11119),
    Item(3, IDM_SLOW, "~Slow", 11119),
    Submenu(2, IDM_ROTATION, "~Rotation", 11123),
    Item(3, IDM_CLOCKWISE, "~Clockwise", 11123),
    Item(3, IDM_COUNTERCLOCKWISE, "Coun~terclockwise", 11123),
    Submenu(2, IDM_STARS, "S~tars", 11131),
    Item(3, IDM_STARS_NONE, "~None", 11131),
    Item(3, IDM_STARS_TYPE1, "Type~1", 11131),
    Item(3, IDM_STARS_TYPE2, "Type~2", 11131),
    Item(3, IDM_STARS_TYPE3, "Type~3", 11131),
    Submenu(2, IDM_HIDE_MENU, "~Hide", 11139),
    Item(3, IDM_UNHIDE_ON_EXIT, "~Unhide on Exit", 11139),
    Separator(3),
    CheckedItem(3, IDM_HIDE_ALL, "~All", 11139),
    Item(2, IDM_STARTUP_DIALOG, "~Startup Dialog", 11156),
    Submenu(2, IDM_FONTS, "~Fonts", 11143),
    Item(3, IDM_FONT_DEFAULT, "~Default", 11143),
    Item(3, IDM_FONT_ZYLORAN, "~Zyloran v1.1", 11143),
    Item(2, IDM_POINTERS, "~Pointers", 11905),
    Item(1, IDM_HIDE, "Hi~de", 11200),
    Item(1, IDM_EXIT, "E~xit", 11300),
    Submenu(1, IDM_HELP, "~Help", 11401),
    Item(2, IDM_HELP_INDEX, "~Help index", 11405),
    Item(2, IDM_GENERAL_HELP, "~General help", 11403),
    Item(2, IDM_KEYS_HELP, "~Keys help", 11404),
    Item(2, IDM_USING_HELP, "~Using help", 11402),
    Separator(2),
    Item(2, IDM_PRODUCT_INFO, "~Product information", 11406),
};

// Ids of the main window's help that name no item of the menu; they keep their panels.
constexpr auto kItemlessPanels = std::to_array<HelpSubtableEntry>({
    {6160, 11126},
    {6161, 11127},
    {6162, 11128},
    {6163, 11128},
    {6164, 11128},
    {6180, 11136},
    {6181, 11136},
    {6182, 11136},
    {6187, 11139},
    {6199, 11146},
});

template <std::size_t N>
constexpr std::array<MenuItem, N> ItemsOf(const std::array<MenuRow, N>& rows) {
  std::array<MenuItem, N> items{};
  std::transform(rows.begin(), rows.end(), items.begin(),
                 [](const MenuRow& row) { return row.item; });
  return items;
}

constexpr bool IsSeparator(const MenuRow& row) { return (row.item.style & MIS_SEPARATOR) != 0; }

// Every item of the menu in its order, then the itemless ids.
constexpr auto MainWindowHelp() {
  constexpr auto kItems = std::count_if(kMainRows.begin(), kMainRows.end(),
                                        [](const MenuRow& row) { return !IsSeparator(row); });
  std::array<HelpSubtableEntry, kItems + kItemlessPanels.size()> entries{};
  auto next = entries.begin();
  for (const MenuRow& row : kMainRows) {
    if (!IsSeparator(row)) *next++ = {row.item.id, row.panel};
  }
  std::copy(kItemlessPanels.begin(), kItemlessPanels.end(), next);
  return entries;
}

constexpr auto kMainItems = ItemsOf(kMainRows);
constexpr Menu kMainMenu{ID_FRAME_RESOURCES, kMainItems};
constexpr auto kMainWindowHelp = MainWindowHelp();

}  // namespace

// Returns null for any other id; the menu is static and read-only.
const Menu* FindMenu(ULONG id) { return id == kMainMenu.id ? &kMainMenu : nullptr; }

std::span<const HelpSubtableEntry> MainWindowHelpItems() { return kMainWindowHelp; }

}  // namespace zyl::res
