// Feeds arbitrary bytes to the help-file reader and checks what it promises about its result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zyl::help::HelpFile file = zyl::help::ParseHelpFile(text);
  std::set<USHORT> numbers;
  for (const zyl::help::Panel& panel : file.Panels()) {
    // insert reports false for a number already in the set, so a second panel numbered 5 aborts
    // just as a panel numbered 0 does.
    if (panel.number == 0 || !numbers.insert(panel.number).second) std::abort();
    if (!panel.Broken() && (!zyl::help::IsValidUtf8(panel.body) || panel.title.empty())) {
      std::abort();
    }
    // The address is compared, so Find must give the very element of Panels(), not an equal copy.
    if (file.Find(panel.number) != &panel) std::abort();
    for (USHORT link : zyl::help::PanelLinks(panel.body)) {
      if (link == 0) std::abort();
    }
  }
  return 0;
}
