// The main window's help subtable, which the menu's rows give.
#pragma once

#include <span>

#include "platform/resources.h"

namespace zyl::res {

std::span<const HelpSubtableEntry> MainWindowHelpItems();

}  // namespace zyl::res
