// The string table: the program's messages and titles (code page 437).
#include <algorithm>
#include <array>

#include "platform/resources.h"

namespace zyl::res {
namespace {

struct StringEntry {
  ULONG id;
  const char* text;
};

constexpr std::array kStrings{
    StringEntry{13000, "Zyloran v1.2"},
    StringEntry{13001, "Window class could not be registered."},
    StringEntry{13002, "The standard windows could not be created."},
    StringEntry{13004, "ZYLORAN.HLP"},
    StringEntry{13005, "Zyloran v1.2 Help"},
    StringEntry{13006, "Failed to load help manager."},
    StringEntry{13007, "Failed to display help panel."},
    StringEntry{13008, "Failed to load string."},
    StringEntry{13009, "Failed to open INI file"},
    StringEntry{13010,
                "Failed to close INI file.  You may need to delete Zyloran.ini to save settings in "
                "the future."},
};

}  // namespace

const char* FindString(ULONG id) {
  auto it = std::find_if(kStrings.begin(), kStrings.end(),
                         [id](const StringEntry& entry) { return entry.id == id; });
  return it == kStrings.end() ? nullptr : it->text;
}

}  // namespace zyl::res
