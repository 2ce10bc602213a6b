// A frame's client and a memory presentation space to blit bitmaps from, and the resource
// pictures decoded by a general image reader to compare pixels with.
#pragma once

#include <QImage>

#include "platform/resources.h"
#include "win_fixture.h"

namespace zyl::testing {

inline QImage Reference(ULONG id) {
  const res::Binary* file = res::FindBitmap(id);
  return QImage::fromData(file->data, static_cast<int>(file->size), "BMP")
      .convertToFormat(QImage::Format_RGB32);
}

// The reference's pixel at (x, y) counted from its lower-left corner, as the platform counts.
inline LONG ReferencePixel(const QImage& image, int x, int y) {
  return static_cast<LONG>(image.pixel(x, image.height() - 1 - y) & 0xFFFFFFU);
}

class BitmapFixture : public WinFixture {
 protected:
  void SetUp() override {
    WinFixture::SetUp();
    CreateFrame();
    target_ = WinGetPS(client_);
    dc_ = DevOpenDC(hab_, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size{0, 0};
    memory_ = GpiCreatePS(hab_, dc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(memory_, NULLHANDLE);
  }
  void TearDown() override {
    GpiDestroyPS(memory_);
    DevCloseDC(dc_);
    WinReleasePS(target_);
    WinFixture::TearDown();
  }

  HDC dc_ = NULLHANDLE;
  HPS memory_ = NULLHANDLE;
  HPS target_ = NULLHANDLE;
};

}  // namespace zyl::testing
