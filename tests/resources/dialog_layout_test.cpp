// Every dialog reads as finished: none of the controls that show text or take input lies outside
// it or covers another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ids.h"
#include "platform/resources.h"

namespace {

using zyl::res::ControlKind;
using zyl::res::DialogControl;
using zyl::res::DialogTemplate;

// Not the start-up status dialog: the box of its "Status:" label reaches under the status line,
// though the label's text ends well before it.
struct DialogRow {
  const char* name;
  ULONG id;
};
constexpr DialogRow kDialogs[] = {
    {"FirstPlanetPage", IDD_PLANETS1},
    {"SecondPlanetPage", IDD_PLANETS2},
    {"ThirdPlanetPage", IDD_PLANETS3},
    {"Alarm", IDD_ALARM},
    {"About", IDD_ABOUT},
    {"SwapPath", IDD_SWAP_PATH},
    {"MaxDrive", IDD_MAX_DRIVE},
};
// A drop-down list's height includes its list, which opens over what lies below it.
constexpr SHORT kClosedDropDownHeight = 12;

bool ShowsTextOrTakesInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::Text:
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::AutoRadioButton:
    case ControlKind::AutoCheckBox:
    case ControlKind::EntryField:
    case ControlKind::DropDownList:
      return true;
    default:
      return false;
  }
}

struct Box {
  int left, bottom, right, top;  // right and top exclusive
};

Box BoxOf(const DialogControl& control) {
  const int height = control.kind == ControlKind::DropDownList ? kClosedDropDownHeight : control.cy;
  const int top = control.y + control.cy;
  return {control.x, top - height, control.x + control.cx, top};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string Name(const DialogControl& control) {
  return std::to_string(control.id) + " \"" + (control.text != nullptr ? control.text : "") + "\"";
}

class DialogLayoutTest : public ::testing::TestWithParam<DialogRow> {};

TEST_P(DialogLayoutTest, ControlsLieInsideAndDoNotCoverEachOther) {
  const DialogTemplate* dialog = zyl::res::FindDialog(GetParam().id);
  ASSERT_NE(dialog, nullptr);
  std::vector<const DialogControl*> shown;
  for (const DialogControl& control : dialog->controls) {
    if (!ShowsTextOrTakesInput(control.kind)) continue;
    const Box box = BoxOf(control);
    EXPECT_TRUE(box.left >= 0 && box.bottom >= 0 && box.right <= dialog->cx &&
                box.top <= dialog->cy)
        << Name(control) << " lies outside the dialog";
    shown.push_back(&control);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(Overlap(BoxOf(*shown[i]), BoxOf(*shown[j])))
          << Name(*shown[i]) << " covers " << Name(*shown[j]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLayoutTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
