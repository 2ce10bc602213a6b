// Inside the layer: the backing surface of a top-level window and the presentation spaces
// that draw into it from any thread.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <mutex>

#include "platform/types.h"

namespace zyl::gpi {

// Image rows run top-down as in Qt; the platform's frame coordinates run bottom-up.
struct Surface {
  std::mutex mutex;
  QImage image;
  QRect client;  // in the frame's platform coordinates: x, y of the lower-left corner
  bool alive = true;
  QRegion pending;  // image coordinates drawn and not yet put on screen
  bool flushQueued = false;
  QPointer<QWidget> widget;  // window thread only
};

std::shared_ptr<Surface> NewSurface(QWidget* widget);
// Keeps what was drawn, anchored at the lower-left corner.
void ResizeSurface(Surface& surface, int cx, int cy);
void SetClientRect(Surface& surface, const QRect& platformRect);
// After this nothing draws into the surface.
void KillSurface(Surface& surface);
// Asks the window thread to put the given image rectangle on screen.
void MarkDrawn(const std::shared_ptr<Surface>& surface, const QRect& imageRect);

// A window that owns a surface (the frame) or is a rectangle of one (the client).
class SurfaceWindow {
 public:
  virtual ~SurfaceWindow() = default;
  virtual std::shared_ptr<Surface> WindowSurface() const = 0;
  virtual bool ClientOnly() const = 0;
};

// Ends every presentation space and bitmap (for Reset and WinTerminate).
void EndAllPresentationSpaces();

}  // namespace zyl::gpi
