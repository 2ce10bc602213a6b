// Server-side pictures: a picture seen twice goes to the X server once as a pixmap; from then on
// showing it costs one copy request.
#include "platform/gpi/server_images.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cstring>

namespace zyl::gpi {
namespace {

// A planet's three frames, over each of the star fields, and what the stars leave.
constexpr std::size_t kPixmaps = 12;
// Larger than kPixmaps, so that pictures seen once can wait in the list beside those that hold a
// pixmap.
constexpr std::size_t kEntries = 32;
// An area in pixels, not a side: 16 x 64 just qualifies with 1024, 31 x 33 with 1023 does not.
constexpr int kSmallestPicture = 32 * 32;
constexpr std::uint8_t kDepth = 24;
constexpr std::uint8_t kBitsPerPixel = 32;
constexpr std::size_t kBytesPerPixel = 4;

// A 64-bit digest of the rectangle's pixels. Its words go round four lanes, so the multiplies
// of one do not wait for the one before; the lanes are mixed at the end.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;

std::uint64_t Mixed(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Copies the bytes because a row of the rectangle need not start at a multiple of eight. With a
// count below eight the other bytes stay zero; the count must not exceed eight.
std::uint64_t Word(const uchar* bytes, std::size_t count = sizeof(std::uint64_t)) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, count);
  return word;
}

// The rectangle must lie inside the image, which must hold four bytes a pixel. Only bytes within
// the rectangle are read, so neither its surroundings nor row padding change the digest.
std::uint64_t Digest(const QImage& image, const QRect& rect) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::uint64_t a = kPrime1, b = kPrime2, c = kPrime3, d = ~kPrime1;
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * kBytesPerPixel;
  const uchar* row = image.constScanLine(rect.top()) + rect.left() * kBytesPerPixel;
  for (int y = 0; y < rect.height(); ++y, row += image.bytesPerLine()) {
    std::size_t at = 0;
    // One turn takes 32 bytes, eight pixels. A row of 35 pixels has 140 bytes: four turns take
    // 128, and the loop below takes one whole word and then the last four bytes.
    for (; at + 4 * kWord <= rowBytes; at += 4 * kWord) {
      a = Mixed(a, Word(row + at));
      b = Mixed(b, Word(row + at + kWord));
      c = Mixed(c, Word(row + at + 2 * kWord));
      d = Mixed(d, Word(row + at + 3 * kWord));
    }
    for (; at < rowBytes; at += kWord) a = Mixed(a, Word(row + at, std::min(kWord, rowBytes - at)));
  }
  std::uint64_t digest = std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18);
  digest = (digest ^ (digest >> 33)) * kPrime2;
  digest = (digest ^ (digest >> 29)) * kPrime3;
  return digest ^ (digest >> 32);
}

// The X server takes 24-bit pixels as the image holds them: 32 bits, low byte first.
bool ServerTakesImagePixels(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
  for (; it.rem > 0; xcb_format_next(&it)) {
    if (it.data->depth == kDepth) return it.data->bits_per_pixel == kBitsPerPixel;
  }
  return false;
}

}  // namespace

// The connection belongs to Qt and the window to its widget; only the graphics context is created
// here, so it alone is freed with the pixmaps.
struct ServerImages::Connection {
  xcb_connection_t* c;
  xcb_window_t window;
  xcb_gcontext_t gc;
};

ServerImages::ServerImages() = default;

ServerImages::~ServerImages() {
  // Pixmaps are made only after Connect has succeeded, so without a connection there is nothing to
  // free.
  if (!connection_) return;
  for (const Entry& entry : entries_) {
    if (entry.pixmap != 0) xcb_free_pixmap(connection_->c, entry.pixmap);
  }
  xcb_free_gc(connection_->c, connection_->gc);
  xcb_flush(connection_->c);
}

// Done once per object: after a success the window argument is no longer looked at, and a failure
// is final.
bool ServerImages::Connect(QWidget& window) {
  if (connection_) return true;
  if (unusable_) return false;
  // Set before the checks, so every early return leaves it set and later calls fail at once
  // without asking the X server again. Only success clears it.
  unusable_ = true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  QWindow* handle = window.windowHandle();
  if (x11 == nullptr || handle == nullptr || x11->connection() == nullptr) return false;
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(handle->winId());
  // Waits for the server's answer. The window must have the pixmaps' depth, because a copy request
  // between different depths is an error; no answer counts as a misfit.
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  const bool depthFits = geometry != nullptr && geometry->depth == kDepth;
  free(geometry);  // NOLINT(cppcoreguidelines-no-malloc): xcb's replies come from malloc
  if (!depthFits || !ServerTakesImagePixels(c)) return false;
  const xcb_gcontext_t gc = xcb_generate_id(c);
  // Otherwise the server would answer each copy from a pixmap with an exposure event.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  connection_ = std::make_unique<Connection>(Connection{c, id, gc});
  unusable_ = false;
  return true;
}

std::uint32_t ServerImages::Upload(const QImage& image, const QRect& rect) {
  xcb_connection_t* c = connection_->c;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  const auto width = static_cast<std::uint16_t>(rect.width());
  const auto height = static_cast<std::uint16_t>(rect.height());
  xcb_create_pixmap(c, kDepth, pixmap, connection_->window, width, height);
  // The rows are packed together, since those of the image are as long as the whole image and not
  // as the rectangle. At 32 bits a pixel they need no padding.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rect.width()) * rect.height() *
                                   kBytesPerPixel);
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * kBytesPerPixel;
  for (int y = 0; y < rect.height(); ++y) {
    const uchar* row = image.constScanLine(rect.top() + y) + rect.left() * kBytesPerPixel;
    std::copy(row, row + rowBytes, pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
  }
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, connection_->gc, width, height, 0, 0, 0,
                kDepth, static_cast<std::uint32_t>(pixels.size()), pixels.data());
  return pixmap;
}

// The first showing of a picture only records its digest and returns false, the second uploads it
// and copies, and later ones just copy while the pixmap lasts.
bool ServerImages::Show(QWidget& window, const QImage& image, const QRect& rect) {
  if (rect.width() * rect.height() < kSmallestPicture || !Connect(window)) return false;
  const std::uint64_t digest = Digest(image, rect);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    // The digest does not cover the shape: in a single colour, 32 x 64 and 64 x 32 feed the same
    // words to the same lanes. Copying with the wrong size would go wrong, so the size must match
    // too.
    return entry.digest == digest && entry.size == rect.size();
  });
  if (it == entries_.end()) {
    entries_.push_front(Entry{digest, rect.size(), 0});
    // The list grows by one entry at a time, so dropping one restores the limit.
    if (entries_.size() > kEntries) {
      if (entries_.back().pixmap != 0) xcb_free_pixmap(connection_->c, entries_.back().pixmap);
      entries_.pop_back();
    }
    return false;
  }
  // Moves the node to the front without copying it, which keeps the list in the order both
  // evictions rely on.
  entries_.splice(entries_.begin(), entries_, it);
  Entry& entry = entries_.front();
  if (entry.pixmap == 0) {
    const auto onServer = static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return e.pixmap != 0; }));
    // This entry has no pixmap yet, so the search from the back finds another one. That entry
    // stays in the list without its pixmap and is uploaded again at its next showing, provided it
    // has not dropped off by then.
    if (onServer >= kPixmaps) {
      auto oldest = std::find_if(entries_.rbegin(), entries_.rend(),
                                 [](const Entry& e) { return e.pixmap != 0; });
      xcb_free_pixmap(connection_->c, oldest->pixmap);
      oldest->pixmap = 0;
    }
    entry.pixmap = Upload(image, rect);
  }
  xcb_copy_area(connection_->c, entry.pixmap, connection_->window, connection_->gc, 0, 0,
                static_cast<std::int16_t>(rect.left()), static_cast<std::int16_t>(rect.top()),
                static_cast<std::uint16_t>(rect.width()),
                static_cast<std::uint16_t>(rect.height()));
  // Without this the requests could stay in the client's buffer and the picture would appear late.
  xcb_flush(connection_->c);
  return true;
}

}  // namespace zyl::gpi
