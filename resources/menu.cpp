// Menu 5555: the action bar and, while the frame controls are hidden, the popup menu.
#include <array>

#include "platform/resources.h"
#include "platform/win.h"

namespace zyl::res {
namespace {

constexpr USHORT kSeparatorId = 65535;
constexpr USHORT kSubmenu = MIS_TEXT | MIS_SUBMENU;

constexpr MenuItem Item(int level, USHORT id, const char* text) {
  return {level, id, text, MIS_TEXT, 0};
}
constexpr MenuItem Submenu(int level, USHORT id, const char* text) {
  return {level, id, text, kSubmenu, 0};
}
constexpr MenuItem Separator(int level) {
  return {level, kSeparatorId, nullptr, MIS_SEPARATOR, MIA_DISABLED};
}

constexpr std::array kMainItems{
    Submenu(1, 6100, "~Set"),
    Submenu(2, 6110, "~Alarms"),
    Item(3, 6111, "~Alarms Active"),
    Separator(3),
    Item(3, 6112, "~Menu"),
    Submenu(2, 6120, "~Planets"),
    Item(3, 6121, "~Active"),
    Separator(3),
    Item(3, 6122, "~Next"),
    Item(3, 6123, "~Previous"),
    Separator(3),
    Item(3, 6124, "~Random"),
    Separator(3),
    Item(3, 6125, "~Menu"),
    Submenu(2, 6130, "~Statistics"),
    Item(3, 6131, "~Off"),
    Separator(3),
    Item(3, 6132, "~Numerical Only"),
    Item(3, 6133, "~Graphical Only"),
    Item(3, 6134, "~Rotate Num/Graph"),
    Item(3, 6135, "~Both"),
    Item(3, 6136, "~Mountainous"),
    Separator(3),
    Submenu(3, 6137, "Swap File Options"),
    Item(4, 6138, "~Total Memory Method"),
    Item(4, 6139, "~Starting Swap Size Method"),
    Submenu(2, 6140, "~Defaults"),
    Item(3, 6141, "Save ~Now"),
    Submenu(2, 6150, "S~peed"),
    Item(3, 6153, "~Fast"),
    Item(3, 6152, "~Medium"),
    Item(3, 6151, "~Slow"),
    Submenu(2, 6154, "~Rotation"),
    Item(3, 6155, "~Clockwise"),
    Item(3, 6156, "Coun~terclockwise"),
    Submenu(2, 6170, "S~tars"),
    Item(3, 6171, "~None"),
    Item(3, 6172, "Type~1"),
    Item(3, 6173, "Type~2"),
    Item(3, 6174, "Type~3"),
    Submenu(2, 6185, "~Hide"),
    Item(3, 6186, "~Unhide on Exit"),
    Separator(3),
    MenuItem{3, 6188, "~All", MIS_TEXT, MIA_CHECKED},
    Item(2, 6189, "~Startup Dialog"),
    Submenu(2, 6190, "~Fonts"),
    Item(3, 6191, "~Default"),
    Item(3, 6192, "~Zyloran v1.1"),
    Item(2, 6198, "~Pointers"),
    Item(1, 6300, "Hi~de"),
    Item(1, 6200, "E~xit"),
    Submenu(1, 6405, "~Help"),
    Item(2, 6409, "~Help index"),
    Item(2, 6407, "~General help"),
    Item(2, 6408, "~Keys help"),
    Item(2, 6406, "~Using help"),
    Separator(2),
    Item(2, 6410, "~Product information"),
};

constexpr Menu kMainMenu{5555, kMainItems};

}  // namespace

const Menu* FindMenu(ULONG id) { return id == kMainMenu.id ? &kMainMenu : nullptr; }

}  // namespace zyl::res
