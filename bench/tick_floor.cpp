// The least a tick can cost in this program's shape: a timer on the GUI thread wakes another
// thread, which puts a 64 x 64 picture kept on the X server onto a 260 x 111 window. Nothing is
// drawn, compared or kept in step. bench/run_cost.sh runs it beside the program and its peers.
#include <xcb/xcb.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int kTickMs = 250;
constexpr std::uint16_t kSide = 64;
constexpr std::uint8_t kDepth = 24;

struct Ticks {
  std::mutex mutex;
  std::condition_variable due;
  bool pending = false;
};

struct Picture {
  xcb_connection_t* connection;
  xcb_window_t window;
  xcb_gcontext_t gc;
  std::array<xcb_pixmap_t, 3> frames;
};

Picture PicturesFor(QWidget& widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  Picture picture{c, static_cast<xcb_window_t>(widget.winId()), xcb_generate_id(c), {}};
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, picture.gc, picture.window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  for (xcb_pixmap_t& frame : picture.frames) {
    frame = xcb_generate_id(c);
    xcb_create_pixmap(c, kDepth, frame, picture.window, kSide, kSide);
  }
  xcb_flush(c);
  return picture;
}

[[noreturn]] void ShowFrames(Ticks& ticks, const Picture& picture) {
  for (std::size_t frame = 0;; frame = (frame + 1) % picture.frames.size()) {
    {
      std::unique_lock lock(ticks.mutex);
      ticks.due.wait(lock, [&] { return ticks.pending; });
      ticks.pending = false;
    }
    xcb_copy_area(picture.connection, picture.frames[frame], picture.window, picture.gc, 0, 0, 5,
                  40, kSide, kSide);
    xcb_flush(picture.connection);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("tick floor");
  window.resize(260, 111);
  window.show();
  QApplication::processEvents();
  const Picture picture = PicturesFor(window);
  Ticks ticks;
  std::thread(ShowFrames, std::ref(ticks), picture).detach();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] {
    {
      std::lock_guard lock(ticks.mutex);
      ticks.pending = true;
    }
    ticks.due.notify_one();
  });
  timer.start(kTickMs);
  return QApplication::exec();
}
