// Accelerator table 5555: sixteen shortcuts to eight menu commands.
#include <array>

#include "core/ids.h"
#include "platform/resources.h"
#include "platform/win.h"

namespace zyl::res {
namespace {

// AF_CHAR matches the character typed, not the key, so upper and lower case are different
// shortcuts.
constexpr USHORT kAltChar = AF_CHAR | AF_ALT;

// Each Alt letter therefore stands twice, as with 'a' and 'A' for IDM_ALARM_MENU; drop one and the
// shortcut fails with Shift or Caps Lock in the other state.
constexpr std::array kMainAccelerators{
    Accelerator{AF_VIRTUALKEY, VK_F3, IDM_EXIT},
    Accelerator{AF_VIRTUALKEY, VK_UP, IDM_NEXT},
    Accelerator{AF_VIRTUALKEY, VK_DOWN, IDM_PREVIOUS},
    Accelerator{AF_VIRTUALKEY, VK_F12, IDM_PLANETS_ACTIVE},
    Accelerator{kAltChar, 'A', IDM_ALARM_MENU},
    Accelerator{kAltChar, 'a', IDM_ALARM_MENU},
    Accelerator{kAltChar, 'p', IDM_PLANET_MENU},
    Accelerator{kAltChar, 'P', IDM_PLANET_MENU},
    Accelerator{kAltChar, 'd', IDM_HIDE},
    Accelerator{kAltChar, 'D', IDM_HIDE},
    Accelerator{kAltChar, 'm', IDM_HIDE},
    Accelerator{kAltChar, 'M', IDM_HIDE},
    Accelerator{kAltChar, 'x', IDM_EXIT},
    Accelerator{kAltChar, 'X', IDM_EXIT},
    Accelerator{kAltChar, 's', IDM_SAVE_NOW},
    Accelerator{kAltChar, 'S', IDM_SAVE_NOW},
};

constexpr AcceleratorTable kMainTable{ID_FRAME_RESOURCES, kMainAccelerators};

}  // namespace

// Returns null for any id but the main table's. The result points to static data, which the caller
// must not free.
const AcceleratorTable* FindAcceleratorTable(ULONG id) {
  return id == kMainTable.id ? &kMainTable : nullptr;
}

}  // namespace zyl::res
