// Inside the layer: presentation spaces of windows (drawing into a surface) and of memory
// device contexts (holding a bitmap as a blit source).
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <memory>
#include <mutex>

#include "platform/gpi.h"
#include "platform/gpi/surface.h"

namespace zyl::gpi {

struct Bitmap {
  QImage image;  // RGB32, rows top-down
  USHORT bitCount;
};

struct PresentationSpace {
  std::mutex mutex;  // one call at a time; ending the handle waits for the call in flight
  bool alive = true;
  std::shared_ptr<Surface> surface;  // window PS; null for a memory PS
  bool clientOnly = false;
  HBITMAP bitmapHandle = NULLHANDLE;  // memory PS
  std::shared_ptr<const Bitmap> bitmap;
  POINTL position{0, 0};
  LONG color = CLR_NEUTRAL;
  LONG backMix = BM_OVERPAINT;
  // Image rectangles a run drew through this PS and has not yet handed over to be put on
  // screen: that happens when the PS is released or the run ends, so a run reaches the screen
  // whole.
  QRegion drawn;
};

// A live presentation space, locked for the duration of one call; empty when the handle is
// dead.
class PsCall {
 public:
  explicit PsCall(HPS hps);
  explicit operator bool() const { return raw_ != nullptr; }
  PresentationSpace* operator->() const { return raw_; }
  PresentationSpace& operator*() const { return *raw_; }
  const std::shared_ptr<PresentationSpace>& shared() const { return ps_; }

 private:
  std::shared_ptr<PresentationSpace> ps_;
  PresentationSpace* raw_ = nullptr;
  std::unique_lock<std::mutex> lock_;
};

HPS AddPresentationSpace(std::shared_ptr<PresentationSpace> ps);
// Takes the handle out of the table and waits for a call in flight; null when dead.
std::shared_ptr<PresentationSpace> EndPresentationSpace(HPS hps);

std::shared_ptr<const Bitmap> FindBitmapHandle(HBITMAP hbm);
// Ends every bitmap and memory device context (for Reset and WinTerminate).
void EndAllBitmaps();

// Where a window PS draws: the image of its surface, the PS origin in frame coordinates and
// the clip rectangle in image coordinates. Valid while the surface's lock is held.
struct Target {
  QImage* image;
  int originX;
  int originY;
  QRect clip;
};
// Locks the surface; returns false (and draws nothing) when it is gone.
class SurfaceCall {
 public:
  explicit SurfaceCall(const PresentationSpace& ps);
  explicit operator bool() const { return ok_; }
  const Target& target() const { return target_; }
  // Image rectangle of the PS rectangle with corners (x0, y0) and (x1, y1), both included.
  QRect ToImage(int x0, int y0, int x1, int y1) const;
  QPoint ToImage(int x, int y) const;

 private:
  std::unique_lock<std::mutex> lock_;
  Target target_{};
  bool ok_ = false;
};

QRgb RgbOfColor(LONG color);
// rect must lie inside the image (an empty rect fills nothing).
void FillImageRect(QImage& image, const QRect& rect, QRgb rgb);
bool IsKnownColor(LONG color);

// After a drawing call (the PS locked): on the window thread the rectangle goes to the screen
// at once; a run's drawing waits in the PS until its release or the run's end.
void MarkDrawn(const PsCall& ps, const QRect& imageRect);
// What the calling thread drew through PSs it has not released goes to the screen (run end).
void HandOverRunDrawing();

}  // namespace zyl::gpi
