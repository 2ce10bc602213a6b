// The string table: the program's messages and titles (code page 437).
#include <algorithm>
#include <array>

#include "core/ids.h"
#include "platform/resources.h"

namespace zyl::res {
namespace {

// The text points to a string literal, which lives as long as the program.
struct StringEntry {
  ULONG id;
  const char* text;
};

// The array takes its size from the list, so a new message needs only its own line here. Ids must
// be unique, since a second entry with the same id would never be found.
constexpr std::array kStrings{
    StringEntry{IDS_APP_TITLE, "Zyloran v1.2"},
    StringEntry{IDS_CLASS_NOT_REGISTERED, "Window class could not be registered."},
    StringEntry{IDS_WINDOWS_NOT_CREATED, "The standard windows could not be created."},
    StringEntry{IDS_HELP_LIBRARY, "ZYLORAN.HLP"},
    StringEntry{IDS_HELP_TITLE, "Zyloran v1.2 Help"},
    StringEntry{IDS_HELP_LOAD_FAILED, "Failed to load help manager."},
    StringEntry{IDS_HELP_DISPLAY_FAILED, "Failed to display help panel."},
    StringEntry{IDS_STRING_LOAD_FAILED, "Failed to load string."},
    StringEntry{IDS_INI_OPEN_FAILED, "Failed to open INI file"},
    StringEntry{IDS_INI_CLOSE_FAILED,
                "Failed to close INI file.  You may need to delete Zyloran.ini to save settings in "
                "the future."},
};

}  // namespace

// Searches from the start and returns null for an unknown id, so the caller has to check before
// using the text. The text must be neither changed nor freed.
const char* FindString(ULONG id) {
  auto it = std::find_if(kStrings.begin(), kStrings.end(),
                         [id](const StringEntry& entry) { return entry.id == id; });
  return it == kStrings.end() ? nullptr : it->text;
}

}  // namespace zyl::res
