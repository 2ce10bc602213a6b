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

#include "platform/gpi/server_images.h"
#include "platform/types.h"

namespace zyl::gpi {

// Image rows run top-down as in Qt; the platform's frame coordinates run bottom-up.
struct Surface {
  std::mutex mutex;
  QImage image;
  QRect client;  // in the frame's platform coordinates: x, y of the lower-left corner
  bool alive = true;
  QRegion pending;  // image coordinates handed over and not yet put on screen
  bool flushQueued = false;
  QPointer<QWidget> widget;                    // window thread only
  std::unique_ptr<ServerImages> serverImages;  // window thread only
};

std::shared_ptr<Surface> NewSurface(QWidget* widget);
// Keeps what was drawn, anchored at the lower-left corner.
void ResizeSurface(Surface& surface, int cx, int cy);
void SetClientRect(Surface& surface, const QRect& platformRect);
// After this nothing draws into the surface.
void KillSurface(Surface& surface);
// Asks the window thread to put the given image region on screen: the window thread that waits
// for the runs it started does it at once, otherwise a posted flush.
void HandOver(const std::shared_ptr<Surface>& surface, const QRegion& imageRegion);
// Window thread, before it waits for events: when it has started runs since it last came here,
// it waits a few milliseconds for them to end and puts what they drew on screen at once.
void AwaitRunsAndFlush();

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
