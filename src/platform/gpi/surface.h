// Inside the layer: the backing surface of a top-level window and the presentation spaces
// that draw into it from any thread.
#pragma once

#include <QBackingStore>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gpi/server_images.h"
#include "platform/types.h"

namespace zyl::gpi {

class WindowWatch;

// What a flush needs to know of the surface's window, kept until an event of the window, its
// platform window or one of its children may change it.
struct WindowFacts {
  bool known = false;
  QBackingStore* store = nullptr;
  QWindow* handle = nullptr;
  bool plainPixels = false;  // one image pixel to a screen pixel
  bool exposed = false;
  std::vector<QRect> visibleChildren;  // the geometry of each
};

// Image rows run top-down as in Qt; the platform's frame coordinates run bottom-up.
struct Surface {
  std::mutex mutex;
  QImage image;
  QRect client;  // in the frame's platform coordinates: x, y of the lower-left corner
  bool alive = true;
  QRegion pending;  // image coordinates handed over and not yet put on screen
  bool flushQueued = false;
  // Used on the window thread, or by a run holding the screen lock.
  QPointer<QWidget> widget;
  std::unique_ptr<ServerImages> serverImages;
  WindowFacts facts;
  std::unique_ptr<WindowWatch> watch;  // window thread: forgets the facts on a change
};

std::shared_ptr<Surface> NewSurface(QWidget* widget);
// Keeps what was drawn, anchored at the lower-left corner.
void ResizeSurface(Surface& surface, int cx, int cy);
void SetClientRect(Surface& surface, const QRect& platformRect);
// After this nothing draws into the surface.
void KillSurface(Surface& surface);
// Puts the given image region on screen: from a run, once the run is whole (or about to wait),
// otherwise through a flush posted to the window thread.
void HandOver(const std::shared_ptr<Surface>& surface, const QRegion& imageRegion);
// Host threads, around each run. At its end the run puts its drawing on screen itself while the
// window thread sleeps (it holds the screen lock), or else hands it to the window thread.
void RunStarts();
void RunEnds();
// What the run has handed over so far goes on screen: before the run waits.
void ShowRunDrawing();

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
