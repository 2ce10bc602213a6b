// Accelerator table 5555: sixteen shortcuts to eight menu commands.
#include <array>

#include "platform/resources.h"
#include "platform/win.h"

namespace zyl::res {
namespace {

constexpr USHORT kAltChar = AF_CHAR | AF_ALT;

constexpr std::array kMainAccelerators{
    Accelerator{AF_VIRTUALKEY, VK_F3, 6200},   Accelerator{AF_VIRTUALKEY, VK_UP, 6122},
    Accelerator{AF_VIRTUALKEY, VK_DOWN, 6123}, Accelerator{AF_VIRTUALKEY, VK_F12, 6121},
    Accelerator{kAltChar, 'A', 6112},          Accelerator{kAltChar, 'a', 6112},
    Accelerator{kAltChar, 'p', 6125},          Accelerator{kAltChar, 'P', 6125},
    Accelerator{kAltChar, 'd', 6300},          Accelerator{kAltChar, 'D', 6300},
    Accelerator{kAltChar, 'm', 6300},          Accelerator{kAltChar, 'M', 6300},
    Accelerator{kAltChar, 'x', 6200},          Accelerator{kAltChar, 'X', 6200},
    Accelerator{kAltChar, 's', 6141},          Accelerator{kAltChar, 'S', 6141},
};

constexpr AcceleratorTable kMainTable{5555, kMainAccelerators};

}  // namespace

const AcceleratorTable* FindAcceleratorTable(ULONG id) {
  return id == kMainTable.id ? &kMainTable : nullptr;
}

}  // namespace zyl::res
