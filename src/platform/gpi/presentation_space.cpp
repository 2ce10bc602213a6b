// Presentation spaces of windows: obtained and released on any thread; painting.
#include "platform/gpi/presentation_space.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/handles.h"
#include "platform/gpi/window_thread.h"

namespace zyl::gpi {
namespace {

struct ColorEntry {
  LONG index;
  QRgb rgb;
};

// Colours are stored without alpha, which RgbOfColor adds. CLR_ERROR has no entry, so IsKnownColor
// refuses it.
constexpr std::array kColors{
    ColorEntry{CLR_WHITE, 0xFFFFFF},      ColorEntry{CLR_BLACK, 0x000000},
    ColorEntry{CLR_BACKGROUND, 0xFFFFFF}, ColorEntry{CLR_BLUE, 0x0000FF},
    ColorEntry{CLR_RED, 0xFF0000},        ColorEntry{CLR_PINK, 0xFF00FF},
    ColorEntry{CLR_GREEN, 0x00FF00},      ColorEntry{CLR_CYAN, 0x00FFFF},
    ColorEntry{CLR_YELLOW, 0xFFFF00},     ColorEntry{CLR_NEUTRAL, 0x000000},
    ColorEntry{CLR_DARKGRAY, 0x808080},   ColorEntry{CLR_DARKBLUE, 0x000080},
    ColorEntry{CLR_DARKRED, 0x800000},    ColorEntry{CLR_DARKPINK, 0x800080},
    ColorEntry{CLR_DARKGREEN, 0x008000},  ColorEntry{CLR_DARKCYAN, 0x008080},
    ColorEntry{CLR_BROWN, 0x808000},      ColorEntry{CLR_PALEGRAY, 0xCCCCCC},
};

// The mutex guards only the map. Each presentation space has its own mutex, taken after this one
// is released, so a long drawing call does not hold up lookups of other handles.
struct PsTable {
  std::mutex mutex;
  std::map<HPS, std::shared_ptr<PresentationSpace>> spaces;
};

PsTable& psTable() {
  static PsTable t;
  return t;
}

std::shared_ptr<PresentationSpace> FindPs(HPS hps) {
  std::lock_guard lock(psTable().mutex);
  auto it = psTable().spaces.find(hps);
  return it == psTable().spaces.end() ? nullptr : it->second;
}

// The window PSs the calling thread drew through in this run.
std::vector<std::weak_ptr<PresentationSpace>>& RunSpaces() {
  // Weak pointers, so that the list does not keep an ended PS alive; being per thread, it needs no
  // lock.
  thread_local std::vector<std::weak_ptr<PresentationSpace>> spaces;
  return spaces;
}

// The PS is locked.
void HandOverDrawn(PresentationSpace& ps) {
  // The exchange leaves the region empty, which MarkDrawn takes as the sign to register the PS
  // again.
  if (ps.drawn.isEmpty() || !ps.surface) return;
  HandOver(ps.surface, std::exchange(ps.drawn, QRegion()));
}

}  // namespace

PsCall::PsCall(HPS hps) : ps_(FindPs(hps)) {
  if (!ps_) return;
  lock_ = std::unique_lock(ps_->mutex);
  // Another thread may end the PS between the lookup and the lock, so the flag is tested again
  // under the mutex.
  if (!ps_->alive) {
    // The mutex lives inside the PS: it must be unlocked before the reference that may be the last
    // is dropped.
    lock_.unlock();
    ps_.reset();
    return;
  }
  raw_ = ps_.get();
}

HPS AddPresentationSpace(std::shared_ptr<PresentationSpace> ps) {
  HPS hps = base::NewHandle();
  std::lock_guard lock(psTable().mutex);
  psTable().spaces.emplace(hps, std::move(ps));
  return hps;
}

// Takes the handle out of the table first, so no new call finds it, then waits on the PS mutex for
// a call in progress. The caller must hold no PsCall on this PS, which is why GpiDestroyPS closes
// its own beforehand.
std::shared_ptr<PresentationSpace> EndPresentationSpace(HPS hps) {
  std::shared_ptr<PresentationSpace> ps;
  {
    std::lock_guard lock(psTable().mutex);
    auto it = psTable().spaces.find(hps);
    if (it == psTable().spaces.end()) return nullptr;
    ps = it->second;
    psTable().spaces.erase(it);
  }
  std::lock_guard lock(ps->mutex);
  ps->alive = false;
  HandOverDrawn(*ps);
  return ps;
}

void EndAllPresentationSpaces() {
  std::map<HPS, std::shared_ptr<PresentationSpace>> spaces;
  {
    std::lock_guard lock(psTable().mutex);
    // Swapped out so that the table is not locked while waiting for each PS.
    spaces.swap(psTable().spaces);
  }
  for (auto& [hps, ps] : spaces) {
    std::lock_guard lock(ps->mutex);
    ps->alive = false;
  }
}

SurfaceCall::SurfaceCall(const PresentationSpace& ps) {
  if (!ps.surface) return;
  lock_ = std::unique_lock(ps.surface->mutex);
  Surface& surface = *ps.surface;
  if (!surface.alive || surface.image.isNull()) return;
  QRect whole = surface.image.rect();
  if (ps.clientOnly) {
    const QRect& c = surface.client;
    // The client rectangle counts y from the bottom, the image from the top. With an image 100
    // high and a client area at y 10 of height 70, top is 20 and the clip covers rows 20 to 89;
    // ToImage puts client y 0 on row 89.
    int top = surface.image.height() - (c.y() + c.height());
    target_ = Target{&surface.image, c.x(), c.y(),
                     QRect(c.x(), top, c.width(), c.height()).intersected(whole)};
  } else {
    target_ = Target{&surface.image, 0, 0, whole};
  }
  ok_ = true;
}

QPoint SurfaceCall::ToImage(int x, int y) const {
  return {target_.originX + x, target_.image->height() - 1 - (target_.originY + y)};
}

// Both corners are inclusive and may come in any order; the larger y becomes the top row.
QRect SurfaceCall::ToImage(int x0, int y0, int x1, int y1) const {
  QPoint a = ToImage(std::min(x0, x1), std::max(y0, y1));
  QPoint b = ToImage(std::max(x0, x1), std::min(y0, y1));
  return QRect(a, b).intersected(target_.clip);
}

void MarkDrawn(const PsCall& ps, const QRect& imageRect) {
  if (imageRect.isEmpty() || !ps->surface) return;
  if (OnWindowThread()) {
    HandOver(ps->surface, QRegion(imageRect));
    return;
  }
  if (ps->drawn.isEmpty()) RunSpaces().push_back(ps.shared());
  ps->drawn += imageRect;
}

void HandOverRunDrawing() {
  std::vector<std::weak_ptr<PresentationSpace>> spaces;
  spaces.swap(RunSpaces());
  for (const auto& weak : spaces) {
    // A PS that is gone was already handed over if EndPresentationSpace ended it.
    if (auto ps = weak.lock()) {
      std::lock_guard lock(ps->mutex);
      HandOverDrawn(*ps);
    }
  }
}

QRgb RgbOfColor(LONG color) {
  for (const auto& entry : kColors) {
    if (entry.index == color) return 0xFF000000U | entry.rgb;
  }
  return 0xFF000000U;
}

// Does no clipping: the rectangle must lie inside the image, as those from ToImage do, and the
// pixels must be 32-bit.
void FillImageRect(QImage& image, const QRect& rect, QRgb rgb) {
  if (rect.isEmpty()) return;
  uchar* const bits = image.bits();  // one detach check for the whole rectangle
  const auto rowBytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
  uchar* const first = bits + rect.top() * image.bytesPerLine() + rect.left() * sizeof(QRgb);
  auto* row = reinterpret_cast<QRgb*>(first);
  std::fill(row, row + rect.width(), rgb);
  // The other rows copy the first: the C library's copy is faster than a fill loop.
  for (int y = rect.top() + 1; y <= rect.bottom(); ++y) {
    std::memcpy(bits + y * image.bytesPerLine() + rect.left() * sizeof(QRgb), first, rowBytes);
  }
}

bool IsKnownColor(LONG color) {
  return std::any_of(kColors.begin(), kColors.end(),
                     [color](const ColorEntry& entry) { return entry.index == color; });
}

}  // namespace zyl::gpi
