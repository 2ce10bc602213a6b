// Where the help window opens: beside the main window, bottoms level, wholly on the work area.
#include <gtest/gtest.h>

#include "platform/help/help_viewer.h"

namespace {

struct PlacementCase {
  const char* name;
  QRect frame;
  QRect expected;
};

constexpr QSize kHelp(560, 440);
const QRect kArea(0, 0, 1024, 738);

class HelpPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(HelpPlacementTest, OpensBesideTheFrameOnTheArea) {
  const QRect placed = zyl::help::PlaceBeside(GetParam().frame, kHelp, kArea);
  EXPECT_EQ(placed, GetParam().expected);
  EXPECT_FALSE(placed.intersects(GetParam().frame.adjusted(-8, 0, 8, 0)));
}

const PlacementCase kPlacementCases[] = {
    // The frame where it starts, 5 pixels from the area's lower-left corner.
    {"RightOfAFrameAtTheLowerLeft", QRect(5, 622, 260, 111), QRect(277, 293, 560, 440)},
    {"LeftOfAFrameAtTheRightEdge", QRect(760, 622, 260, 111), QRect(188, 293, 560, 440)},
    // Too near the top to level the bottoms: the title bar still fits on the area.
    {"BelowTheTopOfTheArea", QRect(5, 40, 260, 111), QRect(277, 32, 560, 440)},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpPlacement, StaysWhollyOnAnAreaTooNarrowForBothSides) {
  const QRect area(0, 0, 800, 600);
  const QRect placed = zyl::help::PlaceBeside(QRect(270, 400, 260, 111), kHelp, area);
  EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
}

}  // namespace
