// What the help says of stars: the Stars panel names exactly the planets that are never shown
// over a field of stars.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "planets/catalogue.h"
#include "platform/help/help_file.h"
#include "shipped_help.h"

namespace {

constexpr USHORT kStarsPanel = 11131;
constexpr char kListStart[] = "never shown over stars: ";

// The names in "..., X, Y and Z." after the list's start.
std::set<std::string> NamesListedAfter(const std::string& text, const std::string& start) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  std::string list = text.substr(from + start.size());
  list = list.substr(0, list.find('.'));
  for (std::size_t at = list.find('\n'); at != std::string::npos; at = list.find('\n')) {
    list[at] = ' ';
  }
  if (const std::size_t last = list.rfind(" and "); last != std::string::npos) {
    list.replace(last, 5, ", ");
  }
  std::set<std::string> names;
  std::istringstream items(list);
  for (std::string name; std::getline(items, name, ',');) {
    name.erase(0, name.find_first_not_of(' '));
    names.insert(name);
  }
  return names;
}

TEST(StarsHelp, NamesEveryPlanetNeverShownOverStarsAndNoOther) {
  ASSERT_FALSE(ShippedHelpDir().empty()) << "CTest sets ZYL_SOURCE_DIR to the source tree";
  const std::vector<std::filesystem::path> dirs{ShippedHelpDir()};
  const zyl::help::LoadedHelpFile loaded = zyl::help::LoadHelpFile("ZYLORAN.HLP", dirs);
  const zyl::help::Panel* panel = loaded.file.Find(kStarsPanel);
  ASSERT_NE(panel, nullptr);
  std::set<std::string> withoutStars;
  for (LONG planet = MinPlanetNum; planet <= MaxPlanetNum; ++planet) {
    if (!PlanetSupportsStars(planet)) withoutStars.insert(PlanetName(planet));
  }
  EXPECT_EQ(NamesListedAfter(panel->body, kListStart), withoutStars);
}

}  // namespace
