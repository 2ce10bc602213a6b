// Help table 10000 and its subtables: for each window, the panels of its items.
#include <array>
#include <span>

#include "platform/resources.h"

namespace zyl::res {
namespace {

constexpr std::array<HelpTableEntry, 5> kHelpTable{{
    {5555, 11000, 11001},   // main frame window
    {15017, 11500, 11001},  // About dialog
    {15002, 11502, 11101},  // alarm dialog
    {15001, 11505, 11104},  // first planet page
    {15016, 11506, 11104},  // second planet page
}};

// The main window's items are its menu commands.
constexpr std::array<HelpSubtableEntry, 60> kMainWindowItems{{
    {6100, 11100}, {6110, 11101}, {6111, 11102}, {6112, 11103}, {6120, 11104}, {6121, 11555},
    {6122, 11105}, {6123, 11106}, {6124, 11107}, {6125, 11108}, {6130, 11109}, {6131, 11115},
    {6132, 11110}, {6133, 11111}, {6134, 11112}, {6135, 11900}, {6136, 11901}, {6137, 11902},
    {6138, 11902}, {6139, 11902}, {6140, 11113}, {6141, 11114}, {6150, 11119}, {6153, 11119},
    {6152, 11119}, {6151, 11119}, {6154, 11123}, {6155, 11123}, {6156, 11123}, {6160, 11126},
    {6161, 11127}, {6162, 11128}, {6163, 11128}, {6164, 11128}, {6170, 11131}, {6171, 11131},
    {6172, 11131}, {6173, 11131}, {6174, 11131}, {6180, 11136}, {6181, 11136}, {6182, 11136},
    {6185, 11139}, {6186, 11139}, {6187, 11139}, {6188, 11139}, {6189, 11156}, {6190, 11143},
    {6191, 11143}, {6192, 11143}, {6198, 11905}, {6199, 11146}, {6300, 11200}, {6200, 11300},
    {6405, 11401}, {6406, 11402}, {6407, 11403}, {6408, 11404}, {6409, 11405}, {6410, 11406},
}};

constexpr std::array<HelpSubtableEntry, 2> kAboutItems{{{1235, 11408}, {1, 11001}}};
constexpr std::array<HelpSubtableEntry, 2> kAlarmItems{{{2, 11101}, {1, 11101}}};
constexpr std::array<HelpSubtableEntry, 3> kPlanetPage1Items{
    {{2, 11104}, {1, 11104}, {1233, 11104}}};
constexpr std::array<HelpSubtableEntry, 3> kPlanetPage2Items{
    {{2, 11104}, {1, 11104}, {1234, 11104}}};

struct Subtable {
  ULONG id;
  std::span<const HelpSubtableEntry> entries;
};

constexpr std::array<Subtable, 5> kSubtables{{
    {11000, kMainWindowItems},
    {11500, kAboutItems},
    {11502, kAlarmItems},
    {11505, kPlanetPage1Items},
    {11506, kPlanetPage2Items},
}};

constexpr ULONG kHelpTableId = 10000;

}  // namespace

std::span<const HelpTableEntry> FindHelpTable(ULONG id) {
  if (id != kHelpTableId) return {};
  return kHelpTable;
}

std::span<const HelpSubtableEntry> FindHelpSubtable(ULONG id) {
  for (const Subtable& subtable : kSubtables) {
    if (subtable.id == id) return subtable.entries;
  }
  return {};
}

}  // namespace zyl::res
