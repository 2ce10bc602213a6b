// The picture border of the About box and the start-up status dialog as the dialog shows it:
// all 30 pictures whole, none covering another, and nothing light between them.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/dlg.h"
#include "platform/resources.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/window_object.h"

namespace {

constexpr ULONG kAbout = 15017;
constexpr ULONG kStatus = 7601;
constexpr ULONG kStarsFirst = 12007;
constexpr ULONG kThumbnailFirst = 16001;
constexpr int kThumbnails = 27;
constexpr QRgb kBlack = 0xFF000000;

// The border in its order round the dialog: up the left, along the top, down the right, back
// along the bottom; the last three are the star fields.
std::vector<ULONG> BorderBitmaps() {
  // Later code reads meaning from the position in this list, not just from the ids: the seam test
  // sorts the pictures to the four sides by index, so 0 to 26 have to be the thumbnails in ring
  // order and 27 to 29 the stars.
  std::vector<ULONG> ids;
  for (int i = 0; i < kThumbnails; ++i) ids.push_back(kThumbnailFirst + static_cast<ULONG>(i));
  for (ULONG stars = kStarsFirst; stars < kStarsFirst + 3; ++stars) ids.push_back(stars);
  return ids;
}

QImage Picture(ULONG id) {
  const zyl::res::Binary* bitmap = zyl::res::FindBitmap(id);
  if (bitmap == nullptr) return {};
  // The grab of the dialog is brought to this same 32-bit format, so a pixel of either image can
  // be compared as one whole QRgb value.
  return QImage::fromData(bitmap->data, static_cast<int>(bitmap->size), "BMP")
      .convertToFormat(QImage::Format_RGB32);
}

// Reads the scan lines directly with no bounds check: the picture must fit into the shown image at
// this place, and both images must hold 32-bit pixels. FindWhole keeps to the first, the
// conversions to RGB32 to the second.
bool ShownAt(const QImage& shown, const QImage& picture, int left, int top) {
  for (int y = 0; y < picture.height(); ++y) {
    const auto* want = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const auto* have = reinterpret_cast<const QRgb*>(shown.constScanLine(top + y)) + left;
    for (int x = 0; x < picture.width(); ++x) {
      if (want[x] != have[x]) return false;
    }
  }
  return true;
}

// Where the whole picture shows, pixel for pixel.
std::optional<QRect> FindWhole(const QImage& shown, const QImage& picture) {
  // With <= a picture flush with the bottom or right edge is still tried: one 40 high in an image
  // 100 high is tried at tops 0 to 60. A picture larger than the image gives no round at all and
  // so no place. The search goes row by row and takes the first match.
  for (int top = 0; top + picture.height() <= shown.height(); ++top) {
    for (int left = 0; left + picture.width() <= shown.width(); ++left) {
      if (ShownAt(shown, picture, left, top)) return QRect(QPoint(left, top), picture.size());
    }
  }
  return std::nullopt;
}

QImage ShownDialog(ULONG id) {
  QImage shown;
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    auto window = zyl::win::Find(dialog);
    if (window) shown = window->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The dialog is modal, so WinDlgBox below returns only because the hook dismisses it. That
    // happens even when the handle has no window, in which case the image stays null and the
    // caller's assertion reports it.
    WinDismissDlg(dialog, TRUE);
  });
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, id, nullptr);
  // The hook holds a reference to the local image, so it must be gone before this function
  // returns.
  zyl::testing::SetDialogHook(nullptr);
  return shown;
}

class BorderPicturesTest : public ::testing::TestWithParam<ULONG> {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    hab_ = WinInitialize(0);
  }
  void TearDown() override {
    zyl::testing::Reset();
    WinTerminate(hab_);
  }

  HAB hab_ = NULLHANDLE;
};

TEST_P(BorderPicturesTest, EveryPictureIsWholeAndNoneCoversAnother) {
  const QImage shown = ShownDialog(GetParam());
  ASSERT_FALSE(shown.isNull());
  std::vector<QRect> places;
  for (const ULONG bitmap : BorderBitmaps()) {
    const QImage picture = Picture(bitmap);
    // A picture without rows would match at the top left corner at once, so a bitmap that is
    // missing or does not decode is ruled out before the search.
    ASSERT_FALSE(picture.isNull()) << bitmap;
    const std::optional<QRect> place = FindWhole(shown, picture);
    ASSERT_TRUE(place) << "picture " << bitmap << " is not shown whole";
    // The places are stored in the order of BorderBitmaps, so the same index names the covered
    // picture in the message. Pictures that merely touch do not intersect; one shared pixel is
    // enough to fail.
    for (std::size_t other = 0; other < places.size(); ++other) {
      EXPECT_FALSE(place->intersects(places[other]))
          << "picture " << bitmap << " covers picture " << BorderBitmaps()[other];
    }
    places.push_back(*place);
  }
}

// Between the pictures and along the ring they make, only black shows: no seam of the dialog's
// own colour.
TEST_P(BorderPicturesTest, NothingLightShowsBetweenThePictures) {
  const QImage shown = ShownDialog(GetParam());
  ASSERT_FALSE(shown.isNull());
  std::vector<QRect> places;
  QRect outer;
  for (const ULONG bitmap : BorderBitmaps()) {
    const std::optional<QRect> place = FindWhole(shown, Picture(bitmap));
    ASSERT_TRUE(place) << bitmap;
    places.push_back(*place);
    // Uniting with the initial null rectangle gives the other one, so the first picture needs no
    // special case.
    outer = outer.united(*place);
  }
  // Left column 0-6 (6 at the top), top row 6-15, right column 15-21, bottom row 21-29 and 0.
  int innerLeft = outer.left();
  int innerRight = outer.right();
  int innerTop = outer.top();
  int innerBottom = outer.bottom();
  for (std::size_t i = 0; i < places.size(); ++i) {
    // QRect's right and bottom are the last pixels inside, hence the + 1 and - 1: a left picture
    // covering columns 0 to 39 lets the inner field start at 40. The corner pictures 0, 6, 15 and
    // 21 each bound two sides. The stars, 27 to 29, count with the bottom row.
    if (i <= 6) innerLeft = std::max(innerLeft, places[i].right() + 1);
    if (i >= 6 && i <= 15) innerTop = std::max(innerTop, places[i].bottom() + 1);
    if (i >= 15 && i <= 21) innerRight = std::min(innerRight, places[i].left() - 1);
    if (i >= 21 || i == 0) innerBottom = std::min(innerBottom, places[i].top() - 1);
  }
  const QRect inner(QPoint(innerLeft, innerTop), QPoint(innerRight, innerBottom));
  int light = 0;
  for (int y = outer.top(); y <= outer.bottom(); ++y) {
    for (int x = outer.left(); x <= outer.right(); ++x) {
      const QPoint point(x, y);
      // The field inside the ring belongs to the dialog's own controls and may have any colour.
      if (inner.contains(point)) continue;
      bool inPicture = false;
      for (const QRect& place : places) inPicture = inPicture || place.contains(point);
      // Any colour but full black counts here, even a dark grey. The pictures themselves are left
      // out since they may hold light pixels of their own.
      if (!inPicture && shown.pixel(point) != kBlack) ++light;
    }
  }
  EXPECT_EQ(light, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BorderPicturesTest, ::testing::Values(kAbout, kStatus),
                         [](const auto& info) {
                           return std::string(info.param == kAbout ? "About" : "StartupStatus");
                         });

}  // namespace
