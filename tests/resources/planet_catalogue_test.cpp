// The catalogue is where a planet is added: every planet in its range has its three frames and
// its thumbnail, and one radio button, with its name, on one of the planet pages; the pages show
// no planet the catalogue lacks.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/ids.h"
#include "core/planet_names.h"
#include "core/state.h"
#include "platform/resources.h"

namespace {

using zyl::res::ControlKind;
using zyl::res::DialogControl;
using zyl::res::DialogTemplate;

constexpr ULONG kPlanetPages[] = {IDD_PLANETS1, IDD_PLANETS2, IDD_PLANETS3};

// The planet pages' radio buttons by id, with how often each id occurs.
struct PageButton {
  std::string text;
  int count = 0;
};

std::map<LONG, PageButton> PlanetButtons() {
  std::map<LONG, PageButton> buttons;
  for (const ULONG page : kPlanetPages) {
    const DialogTemplate* dialog = zyl::res::FindDialog(page);
    if (dialog == nullptr) {
      ADD_FAILURE() << "no planet page " << page;
      continue;
    }
    for (const DialogControl& control : dialog->controls) {
      if (control.kind != ControlKind::AutoRadioButton) continue;
      PageButton& button = buttons[control.id];
      button.text = control.text != nullptr ? control.text : "";
      ++button.count;
    }
  }
  return buttons;
}

TEST(PlanetCatalogueTest, EveryPlanetHasItsPicturesAndOneButtonOnAPage) {
  const std::map<LONG, PageButton> buttons = PlanetButtons();
  for (LONG planet = MinPlanetNum; planet <= MaxPlanetNum; ++planet) {
    for (int frame = 1; frame <= 3; ++frame) {
      EXPECT_NE(zyl::res::FindBitmap(FrameBitmapId(planet, frame)), nullptr)
          << "planet " << planet << " has no frame " << frame;
    }
    EXPECT_NE(zyl::res::FindBitmap(ThumbnailId(planet)), nullptr)
        << "planet " << planet << " has no thumbnail";
    const auto button = buttons.find(planet);
    if (button == buttons.end()) {
      ADD_FAILURE() << "planet " << planet << " has no button on the pages";
      continue;
    }
    EXPECT_EQ(button->second.count, 1) << "planet " << planet;
    EXPECT_EQ(button->second.text, kPlanetNames[planet - MinPlanetNum]) << "planet " << planet;
  }
  for (const auto& [id, button] : buttons) {
    EXPECT_TRUE(id >= MinPlanetNum && id <= MaxPlanetNum)
        << "button " << id << " \"" << button.text << "\" is no planet of the catalogue";
  }
}

}  // namespace
