// Backing surfaces: what was drawn stays, and changed rectangles reach the screen.
#include "platform/gpi/surface.h"

#include <QPainter>

#include "platform/win/window_object.h"

namespace zyl::gpi {
namespace {

void Flush(const std::shared_ptr<Surface>& surface) {
  QRegion region;
  {
    std::lock_guard lock(surface->mutex);
    region = surface->pending;
    surface->pending = QRegion();
    surface->flushQueued = false;
  }
  QWidget* window = surface->widget;
  if (window == nullptr) return;
  // The client and the controls are child widgets over the surface. What lies wholly within one
  // of them (the planet, the figures over the client) is painted at once: a posted update would
  // wake the event loop once more for every run.
  const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    if (child->isVisible() && child->geometry().contains(region.boundingRect())) {
      child->repaint(region.translated(-child->pos()));
      return;
    }
  }
  // Otherwise the window and each child repaint their parts.
  window->update(region);
  for (QWidget* child : children) {
    QRegion part = region.intersected(child->geometry()).translated(-child->pos());
    if (child->isVisible() && !part.isEmpty()) child->update(part);
  }
}

}  // namespace

std::shared_ptr<Surface> NewSurface(QWidget* widget) {
  auto surface = std::make_shared<Surface>();
  surface->widget = widget;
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
}

void MarkDrawn(const std::shared_ptr<Surface>& surface, const QRect& imageRect) {
  if (imageRect.isEmpty()) return;
  {
    std::lock_guard lock(surface->mutex);
    surface->pending += imageRect;
    if (surface->flushQueued) return;
    surface->flushQueued = true;
  }
  win::RunOnWindowThread([surface] { Flush(surface); }, false);
}

}  // namespace zyl::gpi
