// Menu 5555: the action bar and, while the frame controls are hidden, the popup menu.
#include <array>

#include "core/ids.h"
#include "platform/resources.h"
#include "platform/win.h"

namespace zyl::res {
namespace {

// All separators share this id, so a lookup by it cannot tell one from another.
constexpr USHORT kSeparatorId = 65535;
constexpr USHORT kSubmenu = MIS_TEXT | MIS_SUBMENU;

// Items start enabled and unchecked, with no attribute set. One that must start otherwise is
// written out in full, as IDM_HIDE_ALL is for its check mark.
constexpr MenuItem Item(int level, USHORT id, const char* text) {
  return {level, id, text, MIS_TEXT, 0};
}
constexpr MenuItem Submenu(int level, USHORT id, const char* text) {
  return {level, id, text, kSubmenu, 0};
}
// Has no text, and is disabled so that it cannot be chosen.
constexpr MenuItem Separator(int level) {
  return {level, kSeparatorId, nullptr, MIS_SEPARATOR, MIA_DISABLED};
}

// The menu tree is written as a flat list in which the level gives the depth. A submenu owns the
// entries after it with a higher level, up to the next entry at its own level or a lower one.
// "Swap File Options" at level 3 thus holds the two level 4 items, and "Defaults" at level 2
// closes both it and "Statistics". Moving a line can therefore change its parent. The tilde marks
// the letter that selects an item from the keyboard.
constexpr std::array kMainItems{
    Submenu(1, IDM_SET, "~Set"),
    Submenu(2, IDM_ALARMS, "~Alarms"),
    Item(3, IDM_ALARMS_ACTIVE, "~Alarms Active"),
    Separator(3),
    Item(3, IDM_ALARM_MENU, "~Menu"),
    Submenu(2, IDM_PLANETS, "~Planets"),
    Item(3, IDM_PLANETS_ACTIVE, "~Active"),
    Separator(3),
    Item(3, IDM_NEXT, "~Next"),
    Item(3, IDM_PREVIOUS, "~Previous"),
    Separator(3),
    Item(3, IDM_RANDOM, "~Random"),
    Separator(3),
    Item(3, IDM_PLANET_MENU, "~Menu"),
    Submenu(2, IDM_STATISTICS, "~Statistics"),
    Item(3, IDM_STATS_OFF, "~Off"),
    Separator(3),
    Item(3, IDM_STATS_NUMERICAL, "~Numerical Only"),
    Item(3, IDM_STATS_GRAPHICAL, "~Graphical Only"),
    Item(3, IDM_STATS_ROTATE, "~Rotate Num/Graph"),
    Item(3, IDM_STATS_BOTH, "~Both"),
    Item(3, IDM_STATS_MOUNTAINOUS, "~Mountainous"),
    Separator(3),
    Submenu(3, IDM_SWAP_OPTIONS, "Swap File Options"),
    Item(4, IDM_SWAP_TOTAL_MEMORY, "~Total Memory Method"),
    Item(4, IDM_SWAP_STARTING_SIZE, "~Starting Swap Size Method"),
    Submenu(2, IDM_DEFAULTS, "~Defaults"),
    Item(3, IDM_SAVE_NOW, "Save ~Now"),
    Submenu(2, IDM_SPEED, "S~peed"),
    Item(3, IDM_FAST, "~Fast"),
    Item(3, IDM_MEDIUM, "~Medium"),
    Item(3, IDM_SLOW, "~Slow"),
    Submenu(2, IDM_ROTATION, "~Rotation"),
    Item(3, IDM_CLOCKWISE, "~Clockwise"),
    Item(3, IDM_COUNTERCLOCKWISE, "Coun~terclockwise"),
    Submenu(2, IDM_STARS, "S~tars"),
    Item(3, IDM_STARS_NONE, "~None"),
    Item(3, IDM_STARS_TYPE1, "Type~1"),
    Item(3, IDM_STARS_TYPE2, "Type~2"),
    Item(3, IDM_STARS_TYPE3, "Type~3"),
    Submenu(2, IDM_HIDE_MENU, "~Hide"),
    Item(3, IDM_UNHIDE_ON_EXIT, "~Unhide on Exit"),
    Separator(3),
    MenuItem{3, IDM_HIDE_ALL, "~All", MIS_TEXT, MIA_CHECKED},
    Item(2, IDM_STARTUP_DIALOG, "~Startup Dialog"),
    Submenu(2, IDM_FONTS, "~Fonts"),
    Item(3, IDM_FONT_DEFAULT, "~Default"),
    Item(3, IDM_FONT_ZYLORAN, "~Zyloran v1.1"),
    Item(2, IDM_POINTERS, "~Pointers"),
    Item(1, IDM_HIDE, "Hi~de"),
    Item(1, IDM_EXIT, "E~xit"),
    Submenu(1, IDM_HELP, "~Help"),
    Item(2, IDM_HELP_INDEX, "~Help index"),
    Item(2, IDM_GENERAL_HELP, "~General help"),
    Item(2, IDM_KEYS_HELP, "~Keys help"),
    Item(2, IDM_USING_HELP, "~Using help"),
    Separator(2),
    Item(2, IDM_PRODUCT_INFO, "~Product information"),
};

// The menu goes by the same id as the accelerator table, so one resource id serves the frame for
// both.
constexpr Menu kMainMenu{ID_FRAME_RESOURCES, kMainItems};

}  // namespace

// Returns null for any other id; the menu is static and read-only.
const Menu* FindMenu(ULONG id) { return id == kMainMenu.id ? &kMainMenu : nullptr; }

}  // namespace zyl::res
