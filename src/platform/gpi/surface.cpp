// Backing surfaces: what was drawn stays, and changed pixels reach the screen.
#include "platform/gpi/surface.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gpi/presentation_space.h"
#include "platform/gpi/window_thread.h"

namespace zyl::gpi {
namespace {

// The surfaces the calling run handed drawing to: put on screen once, when the run is whole or
// is about to wait.
std::vector<std::shared_ptr<Surface>>& RunSurfaces() {
  thread_local std::vector<std::shared_ptr<Surface>> surfaces;
  return surfaces;
}

thread_local bool inRun = false;

// Rows of the rectangle in which the shown image differs from the surface, as rectangles no
// wider than the differing pixels of their rows.
QRegion ChangedPixels(const QImage& surface, const QImage& shown, const QRect& rect) {
  QRegion changed;
  QRect run;
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * sizeof(QRgb);
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
    const auto* to = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    // Most rows are as shown, and the same bytes need no look at each pixel's alpha.
    const bool same = std::memcmp(from + rect.left(), to + rect.left(), rowBytes) == 0;
    int left = same ? rect.right() + 1 : rect.left();
    int right = rect.right();
    while (left <= right && from[left] == (to[left] | 0xFF000000U)) ++left;
    while (right >= left && from[right] == (to[right] | 0xFF000000U)) --right;
    if (left > right) {
      if (!run.isNull()) changed += std::exchange(run, QRect());
      continue;
    }
    run = run.isNull() ? QRect(left, y, right - left + 1, 1)
                       : run.united(QRect(left, y, right - left + 1, 1));
  }
  if (!run.isNull()) changed += run;
  return changed;
}

void CopyPixels(const QImage& from, QImage& to, const QRegion& region) {
  uchar* const bits = to.bits();  // one detach check for the whole region
  for (const QRect& rect : region) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      std::memcpy(bits + y * to.bytesPerLine() + rect.left() * 4,
                  from.constScanLine(y) + rect.left() * 4,
                  static_cast<std::size_t>(rect.width()) * 4);
    }
  }
}

// The visible child widget (the client or a control) that holds the whole rectangle, if any.
QWidget* ChildHolding(const QWidget& window, const QRect& rect) {
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && child->geometry().contains(rect)) return child;
  }
  return nullptr;
}

bool IsPlainImage(const QImage* shown, const QSize& size) {
  return shown != nullptr && shown->size() == size &&
         (shown->format() == QImage::Format_RGB32 ||
          shown->format() == QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// Watches the window, its platform window and its children on the window thread for what may
// change the facts a flush uses; the facts are asked again at the next flush.
class WindowWatch : public QObject {
 public:
  WindowWatch(QWidget* window, WindowFacts* facts) : facts_(facts) { Watch(window); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
          child->installEventFilter(this);
        }
        facts_->known = false;
        break;
      case QEvent::Show:
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow()) {
          Watch(widget);
        }
        facts_->known = false;
        break;
      case QEvent::ChildRemoved:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Hide:
      case QEvent::Expose:
      case QEvent::WinIdChange:
      case QEvent::PlatformSurface:
      case QEvent::ScreenChangeInternal:
        facts_->known = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // The window, its children and its platform window once there is one.
  void Watch(QWidget* window) {
    window->installEventFilter(this);
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->installEventFilter(this);
    }
    if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
  }

  WindowFacts* facts_;
};

namespace {

// Window thread, or a run holding the screen lock. Without a watch they are asked every time.
const WindowFacts& FactsOf(Surface& surface, QWidget& window) {
  WindowFacts& facts = surface.facts;
  if (facts.known && surface.watch) return facts;
  facts.store = window.backingStore();
  facts.handle = window.windowHandle();
  facts.exposed = facts.handle != nullptr && facts.handle->isExposed();
  facts.plainPixels = facts.store != nullptr && window.devicePixelRatio() == 1.0;
  facts.visibleChildren.clear();
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) facts.visibleChildren.push_back(child->geometry());
  }
  facts.known = true;
  return facts;
}

bool SomeChildHolds(const WindowFacts& facts, const QRect& rect) {
  return std::any_of(facts.visibleChildren.begin(), facts.visibleChildren.end(),
                     [&](const QRect& child) { return child.contains(rect); });
}

// Straight into the top-level window's backing store and from there to the X server, only the
// pixels that differ from what it shows: no paint events, no widget traversal. Only where the
// region lies within the client, which nothing covers, and the store is a plain image of the
// surface's size.
bool PutThroughBackingStore(Surface& surface, QWidget& window, const QRegion& region) {
  const WindowFacts& facts = FactsOf(surface, window);
  QBackingStore* store = facts.store;
  QWindow* handle = facts.handle;
  if (!facts.exposed || !facts.plainPixels || !SomeChildHolds(facts, region.boundingRect())) {
    return false;
  }
  // The store makes its image afresh when it is resized, which may come after the window's
  // resize: asked every time.
  auto* shown = dynamic_cast<QImage*>(store->paintDevice());
  std::vector<std::pair<QRect, QRegion>> differing;  // each drawn rectangle, its changed pixels
  {
    std::lock_guard lock(surface.mutex);
    if (!IsPlainImage(shown, surface.image.size())) return false;
    QRegion all;
    for (const QRect& drawn : region) {
      const QRect rect = drawn.intersected(surface.image.rect());
      QRegion differs = ChangedPixels(surface.image, *shown, rect);
      if (differs.isEmpty()) continue;
      all += differs;
      differing.emplace_back(rect, std::move(differs));
    }
    if (differing.empty()) return true;
    // The store keeps what the window shows, for the X server's exposures. From here on it
    // holds the drawing, and the X server is sent it without holding up runs that draw.
    store->beginPaint(all);
    CopyPixels(surface.image, *shown, all);
    store->endPaint();
  }
  if (!surface.serverImages) surface.serverImages = std::make_unique<ServerImages>();
  QRegion changed;
  for (const auto& [rect, differs] : differing) {
    if (!surface.serverImages->Show(window, *shown, rect)) changed += differs;
  }
  if (!changed.isEmpty()) store->flush(changed, handle);
  return true;
}

// The widgets' own paint path, where the backing store cannot be written straight.
void Repaint(QWidget& window, const QRegion& region) {
  if (QWidget* holder = ChildHolding(window, region.boundingRect())) {
    holder->repaint(region.translated(-holder->pos()));
    return;
  }
  window.update(region);
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QRegion part = region.intersected(child->geometry()).translated(-child->pos());
    if (child->isVisible() && !part.isEmpty()) child->update(part);
  }
}

// Adds the region to what waits for the screen; true when no flush is on its way for it yet,
// so the caller must see to one.
bool AddPending(Surface& surface, const QRegion& region) {
  std::lock_guard lock(surface.mutex);
  surface.pending += region;
  return !std::exchange(surface.flushQueued, true);
}

QRegion TakePending(Surface& surface) {
  std::lock_guard lock(surface.mutex);
  surface.flushQueued = false;
  return std::exchange(surface.pending, QRegion());
}

void Flush(const std::shared_ptr<Surface>& surface) {
  const QRegion region = TakePending(*surface);
  QWidget* window = surface->widget;
  if (window == nullptr || region.isEmpty()) return;
  if (!PutThroughBackingStore(*surface, *window, region)) Repaint(*window, region);
}

void PostFlush(const std::shared_ptr<Surface>& surface) {
  PostToWindowThread([surface] { Flush(surface); });
}

// With the screen lock, from a run or from the window thread before it sleeps: the straight
// path only. What it cannot take goes to the window thread's event loop.
void FlushFromRun(const std::shared_ptr<Surface>& surface) {
  const QRegion region = TakePending(*surface);
  QWidget* window = surface->widget;
  if (window == nullptr || region.isEmpty() || PutThroughBackingStore(*surface, *window, region)) {
    return;
  }
  if (AddPending(*surface, region)) PostFlush(surface);
}

}  // namespace

std::shared_ptr<Surface> NewSurface(QWidget* widget) {
  auto surface = std::make_shared<Surface>();
  surface->widget = widget;
  if (widget != nullptr && OnWindowThread()) {
    surface->watch = std::make_unique<WindowWatch>(widget, &surface->facts);
  }
  return surface;
}

void ResizeSurface(Surface& surface, int cx, int cy) {
  std::lock_guard lock(surface.mutex);
  if (surface.image.width() == cx && surface.image.height() == cy) return;
  QImage resized(std::max(cx, 1), std::max(cy, 1), QImage::Format_RGB32);
  resized.fill(Qt::black);
  if (!surface.image.isNull()) {
    QPainter painter(&resized);
    painter.drawImage(0, resized.height() - surface.image.height(), surface.image);
  }
  surface.image = std::move(resized);
}

void SetClientRect(Surface& surface, const QRect& platformRect) {
  std::lock_guard lock(surface.mutex);
  surface.client = platformRect;
}

void KillSurface(Surface& surface) {
  std::lock_guard lock(surface.mutex);
  surface.alive = false;
  surface.serverImages.reset();
  surface.watch.reset();  // on the window thread, as it was made
  surface.facts = WindowFacts();
}

void HandOver(const std::shared_ptr<Surface>& surface, const QRegion& imageRegion) {
  if (imageRegion.isEmpty() || !AddPending(*surface, imageRegion)) return;
  if (inRun) {
    RunSurfaces().push_back(surface);
  } else {
    PostFlush(surface);
  }
}

void RunStarts() { inRun = true; }

void ShowRunDrawing() {
  std::vector<std::shared_ptr<Surface>> surfaces;
  surfaces.swap(RunSurfaces());
  for (const auto& surface : surfaces) {
    if (!DoWithScreen([surface] { FlushFromRun(surface); })) PostFlush(surface);
  }
}

void RunEnds() {
  HandOverRunDrawing();
  ShowRunDrawing();
  inRun = false;
}

}  // namespace zyl::gpi
