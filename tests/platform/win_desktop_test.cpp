// The work area where the window manager publishes none: the screen less the docks' struts.
#include <gtest/gtest.h>

#include "platform/win/desktop.h"

namespace {

using zyl::win::Strut;

constexpr uint32_t kAll = UINT32_MAX;
const QSize kRoot(2048, 768);
const QRect kLeftScreen(0, 0, 1024, 768);
const QRect kRightScreen(1024, 0, 1024, 768);

struct StrutCase {
  const char* name;
  std::vector<Strut> struts;
  QRect left;   // the left screen's area
  QRect right;  // the right screen's area
};

class WorkAreaTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(WorkAreaTest, EachScreenLosesTheBandsAcrossIt) {
  EXPECT_EQ(zyl::win::LessStruts(kLeftScreen, GetParam().struts, kRoot), GetParam().left);
  EXPECT_EQ(zyl::win::LessStruts(kRightScreen, GetParam().struts, kRoot), GetParam().right);
}

const StrutCase kStrutCases[] = {
    {"NoDocks", {}, kLeftScreen, kRightScreen},
    // A bar 20 pixels high along the bottom of the left screen only, as i3bar reserves it.
    {"BottomBarOnOneScreen",
     {Strut{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1023}},
     QRect(0, 0, 1024, 748),
     kRightScreen},
    {"TopPanelAcrossBoth",
     {Strut{0, 0, 32, 0, 0, 0, 0, 0, 0, kAll, 0, 0}},
     QRect(0, 32, 1024, 736),
     QRect(1024, 32, 1024, 736)},
    // Side docks at the root's outer edges touch only the screen at that edge.
    {"SideDocks",
     {Strut{48, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0}, Strut{0, 60, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0}},
     QRect(48, 0, 976, 768),
     QRect(1024, 0, 964, 768)},
    {"TwoBottomBarsTheHigherCounts",
     {Strut{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, kAll},
      Strut{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1024, 2047}},
     QRect(0, 0, 1024, 748),
     QRect(1024, 0, 1024, 728)},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkAreaTest, ::testing::ValuesIn(kStrutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
