// Inside the layer: pictures a window shows again and again (a planet's frames) kept on the X
// server as pixmaps, so that showing one again sends a copy request instead of its pixels.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <list>
#include <memory>

namespace zyl::gpi {

// One per top-level window; used on the window thread, or by a run holding the screen lock.
class ServerImages {
 public:
  ServerImages();
  ServerImages(const ServerImages&) = delete;
  ServerImages& operator=(const ServerImages&) = delete;
  ~ServerImages();

  // Puts the rectangle of the image (the window's own coordinates) on the window from a pixmap
  // when its picture was shown before; false when the caller must send the pixels.
  bool Show(QWidget& window, const QImage& image, const QRect& rect);

 private:
  struct Entry {
    std::uint64_t digest;
    QSize size;
    std::uint32_t pixmap;  // 0: seen once, not yet on the server
  };
  bool Connect(QWidget& window);
  std::uint32_t Upload(const QImage& image, const QRect& rect);

  struct Connection;
  std::unique_ptr<Connection> connection_;
  bool unusable_ = false;
  std::list<Entry> entries_;  // most recently shown first
};

}  // namespace zyl::gpi
