// Memory device contexts, bitmaps from the program's resources, and bit-block transfer.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/handles.h"
#include "platform/gpi.h"
#include "platform/gpi/bitmap_file.h"
#include "platform/gpi/presentation_space.h"
#include "platform/resources.h"

namespace zyl::gpi {
namespace {

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr ULONG kBitmapHeaderLength = 12;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kCoreBitCountOffset = 10;
constexpr std::size_t kInfoBitCountOffset = 14;
constexpr QRgb kTransparentSource = 0x000000;

std::mutex tableMutex;
std::set<HDC> memoryContexts;
std::map<HBITMAP, std::shared_ptr<const Bitmap>> bitmaps;

unsigned ReadLittleEndian(const unsigned char* p, int bytes) {
  unsigned value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8U) | p[i];
  return value;
}

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelOffsetOffset = 10;
constexpr std::size_t kInfoCompressionOffset = 30;
constexpr std::size_t kInfoColorsUsedOffset = 46;
constexpr int kMaxSide = 4096;

// Where the parts of an uncompressed palette or 24-bit BMP file lie; empty when the file is
// of another kind or does not hold what its header states.
struct BmpLayout {
  int width = 0;
  int height = 0;
  bool bottomUp = true;
  unsigned bitCount = 0;
  const unsigned char* palette = nullptr;
  std::size_t paletteEntryBytes = 0;
  std::size_t colorCount = 0;
  const unsigned char* pixels = nullptr;
  std::size_t rowBytes = 0;
};

void ReadCoreHeader(const unsigned char* h, BmpLayout& layout) {
  layout.width = static_cast<int>(ReadLittleEndian(h + 4, 2));
  layout.height = static_cast<int>(ReadLittleEndian(h + 6, 2));
  layout.bitCount = ReadLittleEndian(h + kCoreBitCountOffset, 2);
  layout.paletteEntryBytes = 3;
  layout.colorCount = layout.bitCount <= 8 ? std::size_t{1} << layout.bitCount : 0;
}

// False for a compressed file.
bool ReadInfoHeader(const unsigned char* h, BmpLayout& layout) {
  layout.width = static_cast<std::int32_t>(ReadLittleEndian(h + 4, 4));
  const auto height = static_cast<std::int32_t>(ReadLittleEndian(h + 8, 4));
  layout.bottomUp = height > 0;
  layout.height = height == INT32_MIN ? 0 : std::abs(height);
  layout.bitCount = ReadLittleEndian(h + kInfoBitCountOffset, 2);
  layout.paletteEntryBytes = 4;
  const std::size_t used = ReadLittleEndian(h + kInfoColorsUsedOffset - kFileHeaderSize, 4);
  if (layout.bitCount <= 8) {
    const std::size_t most = std::size_t{1} << layout.bitCount;
    layout.colorCount = used == 0 || used > most ? most : used;
  }
  return ReadLittleEndian(h + kInfoCompressionOffset - kFileHeaderSize, 4) == 0;
}

std::optional<BmpLayout> LayoutOf(const res::Binary& file) {
  if (file.size < kFileHeaderSize + kInfoHeaderSize || file.data[0] != 'B' || file.data[1] != 'M') {
    return std::nullopt;
  }
  const unsigned char* header = file.data + kFileHeaderSize;
  const std::size_t headerSize = ReadLittleEndian(header, 4);
  BmpLayout layout;
  if (headerSize == kCoreHeaderSize) {
    ReadCoreHeader(header, layout);
  } else if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize >= file.size ||
             !ReadInfoHeader(header, layout)) {
    return std::nullopt;
  }
  const unsigned bits = layout.bitCount;
  if ((bits != 1 && bits != 4 && bits != 8 && bits != 24) || layout.width <= 0 ||
      layout.height <= 0 || layout.width > kMaxSide || layout.height > kMaxSide) {
    return std::nullopt;
  }
  const std::size_t paletteOffset = kFileHeaderSize + headerSize;
  const std::size_t pixelOffset = ReadLittleEndian(file.data + kPixelOffsetOffset, 4);
  layout.rowBytes = (static_cast<std::size_t>(layout.width) * bits + 31) / 32 * 4;
  if (paletteOffset + layout.colorCount * layout.paletteEntryBytes > file.size ||
      pixelOffset > file.size ||
      layout.rowBytes * static_cast<std::size_t>(layout.height) > file.size - pixelOffset) {
    return std::nullopt;
  }
  layout.palette = file.data + paletteOffset;
  layout.pixels = file.data + pixelOffset;
  return layout;
}

QRgb OpaqueRgb(const unsigned char* bgr) { return qRgb(bgr[2], bgr[1], bgr[0]); }

// Colour indexes past the palette are black.
std::vector<QRgb> PaletteOf(const BmpLayout& layout) {
  std::vector<QRgb> colors(std::size_t{1} << std::min(layout.bitCount, 8U), qRgb(0, 0, 0));
  for (std::size_t i = 0; i < layout.colorCount; ++i) {
    colors[i] = OpaqueRgb(layout.palette + i * layout.paletteEntryBytes);
  }
  return colors;
}

void DecodeRow(const BmpLayout& layout, const std::vector<QRgb>& palette, const unsigned char* from,
               QRgb* to) {
  if (layout.bitCount == 24) {
    for (int x = 0; x < layout.width; ++x) to[x] = OpaqueRgb(from + 3 * x);
    return;
  }
  // The leftmost pixel of a byte is in its high bits.
  const unsigned bits = layout.bitCount;
  const unsigned mask = (1U << bits) - 1;
  for (unsigned x = 0; x < static_cast<unsigned>(layout.width); ++x) {
    const unsigned bit = x * bits;
    to[x] = palette[(from[bit >> 3U] >> (8 - bits - (bit & 7U))) & mask];
  }
}

}  // namespace

// Told the format and not to detect one, the reader asks no image plugin: each would be loaded
// only to say that it does not read BMP.
QImage ReadBitmapFile(const res::Binary& file) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data),
                                             static_cast<qsizetype>(file.size));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "bmp");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

namespace {

// The planets' frames are small uncompressed files: read straight from the resource data, as
// every run loads them afresh. Other kinds go through the general image reader.
QImage DecodeBmp(const res::Binary& file) {
  const std::optional<BmpLayout> layout = LayoutOf(file);
  if (!layout) {
    return ReadBitmapFile(file).convertToFormat(QImage::Format_RGB32);
  }
  const std::vector<QRgb> palette = PaletteOf(*layout);
  QImage image(layout->width, layout->height, QImage::Format_RGB32);
  for (int y = 0; y < layout->height; ++y) {
    const int fileRow = layout->bottomUp ? layout->height - 1 - y : y;
    DecodeRow(*layout, palette,
              layout->pixels + static_cast<std::size_t>(fileRow) * layout->rowBytes,
              reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return image;
}

// The colour depth as the file states it: core (12-byte) or info header.
USHORT BitCountOfFile(const res::Binary& file) {
  if (file.size < kFileHeaderSize + 4) return 0;
  unsigned headerSize = ReadLittleEndian(file.data + kFileHeaderSize, 4);
  std::size_t offset =
      kFileHeaderSize + (headerSize == kCoreHeaderSize ? kCoreBitCountOffset : kInfoBitCountOffset);
  if (file.size < offset + 2) return 0;
  return static_cast<USHORT>(ReadLittleEndian(file.data + offset, 2));
}

std::shared_ptr<const Bitmap> Decode(const res::Binary& file) {
  QImage image = DecodeBmp(file);
  if (image.isNull()) return nullptr;
  return std::make_shared<const Bitmap>(Bitmap{std::move(image), BitCountOfFile(file)});
}

// The animation loads its planet's frames afresh on every tick: the last few files decoded are
// kept, and every handle loaded from one shares its pixels, which nothing writes.
constexpr std::size_t kDecodedFilesKept = 8;

std::shared_ptr<const Bitmap> DecodeOnce(const res::Binary& file) {
  static std::mutex mutex;
  static std::deque<std::pair<const res::Binary*, std::shared_ptr<const Bitmap>>> kept;
  std::lock_guard lock(mutex);
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->first != &file) continue;
    auto entry = *it;
    kept.erase(it);
    kept.push_front(entry);
    return entry.second;
  }
  auto bitmap = Decode(file);
  if (!bitmap) return nullptr;
  kept.emplace_front(&file, bitmap);
  if (kept.size() > kDecodedFilesKept) kept.pop_back();
  return bitmap;
}

struct BlitGeometry {
  POINTL target0, target1, source0, source1;
};

// Puts a stretched source row on a target row, the stars' black left out when the source is
// transparent: written as a select over two rows, which the compiler does several pixels at a
// time.
void PutRow(const QRgb* row, QRgb* to, std::size_t count, bool transparent) {
  if (!transparent) {
    std::memcpy(to, row, count * sizeof(QRgb));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    to[i] = (row[i] & 0xFFFFFFU) == kTransparentSource ? to[i] : row[i];
  }
}

// Nearest-neighbour stretch of the source rectangle onto the target rectangle. The source
// column of each target column is worked out once for the whole blit, each source row is
// stretched once for the target rows it covers, and only the columns and rows inside the clip
// are visited. Columns outside the source leave the target as it was.
QRect Blit(const SurfaceCall& call, const QImage& source, const BlitGeometry& g, bool transparent) {
  LONG tw = g.target1.x - g.target0.x, th = g.target1.y - g.target0.y;
  LONG sw = g.source1.x - g.source0.x, sh = g.source1.y - g.source0.y;
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return {};
  QImage& image = *call.target().image;
  const QRect& clip = call.target().clip;
  const int left = call.ToImage(g.target0.x, g.target0.y).x();
  const QRect target = call.ToImage(g.target0.x, g.target0.y, g.target1.x - 1, g.target1.y - 1);
  // The source column grows with the target column, so the ones inside the bitmap follow one
  // another from firstColumn on.
  LONG firstColumn = 0;
  std::vector<int> sourceColumns;
  for (LONG tx = std::max<LONG>(0, clip.left() - left); tx < tw && left + tx <= clip.right();
       ++tx) {
    const LONG sx = g.source0.x + tx * sw / tw;
    if (sx < 0 || sx >= source.width()) continue;
    if (sourceColumns.empty()) firstColumn = tx;
    sourceColumns.push_back(static_cast<int>(sx));
  }
  if (sourceColumns.empty()) return target;
  std::vector<QRgb> stretched(sourceColumns.size());
  int stretchedRow = -1;
  uchar* const targetBits = image.bits();
  const qsizetype targetStride = image.bytesPerLine();
  for (LONG ty = 0; ty < th; ++ty) {
    LONG sy = g.source0.y + ty * sh / th;
    int sourceRow = source.height() - 1 - sy;
    if (sourceRow < 0 || sourceRow >= source.height()) continue;
    const int targetRow = call.ToImage(g.target0.x, g.target0.y + ty).y();
    if (targetRow < clip.top() || targetRow > clip.bottom()) continue;
    if (sourceRow != std::exchange(stretchedRow, sourceRow)) {
      const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
      for (std::size_t i = 0; i < sourceColumns.size(); ++i) stretched[i] = from[sourceColumns[i]];
    }
    auto* to = reinterpret_cast<QRgb*>(targetBits + targetRow * targetStride) + left + firstColumn;
    PutRow(stretched.data(), to, stretched.size(), transparent);
  }
  return target;
}

}  // namespace

std::shared_ptr<const Bitmap> FindBitmapHandle(HBITMAP hbm) {
  std::lock_guard lock(tableMutex);
  auto it = bitmaps.find(hbm);
  return it == bitmaps.end() ? nullptr : it->second;
}

void EndAllBitmaps() {
  std::lock_guard lock(tableMutex);
  bitmaps.clear();
  memoryContexts.clear();
}

}  // namespace zyl::gpi

using zyl::gpi::PsCall;

HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG, PVOID, HDC) {
  if (lType != OD_MEMORY) return NULLHANDLE;
  HDC hdc = zyl::base::NewHandle();
  std::lock_guard lock(zyl::gpi::tableMutex);
  zyl::gpi::memoryContexts.insert(hdc);
  return hdc;
}

HDC DevCloseDC(HDC hdc) {
  std::lock_guard lock(zyl::gpi::tableMutex);
  return zyl::gpi::memoryContexts.erase(hdc) != 0 ? NULLHANDLE : hdc;
}

HPS GpiCreatePS(HAB, HDC hdc, const SIZEL*, ULONG) {
  {
    std::lock_guard lock(zyl::gpi::tableMutex);
    if (zyl::gpi::memoryContexts.count(hdc) == 0) return NULLHANDLE;
  }
  return zyl::gpi::AddPresentationSpace(std::make_shared<zyl::gpi::PresentationSpace>());
}

BOOL GpiDestroyPS(HPS hps) {
  {
    PsCall ps(hps);
    if (!ps || ps->surface) return FALSE;  // window presentation spaces are released instead
  }
  return zyl::gpi::EndPresentationSpace(hps) ? TRUE : FALSE;
}

HBITMAP GpiLoadBitmap(HPS hps, HMODULE, ULONG idBitmap, LONG, LONG) {
  {
    PsCall ps(hps);
    if (!ps) return NULLHANDLE;
  }
  const zyl::res::Binary* file = zyl::res::FindBitmap(idBitmap);
  if (file == nullptr) return NULLHANDLE;
  auto bitmap = zyl::gpi::DecodeOnce(*file);
  if (!bitmap) return NULLHANDLE;
  HBITMAP hbm = zyl::base::NewHandle();
  std::lock_guard lock(zyl::gpi::tableMutex);
  zyl::gpi::bitmaps.emplace(hbm, std::move(bitmap));
  return hbm;
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, BITMAPINFOHEADER* pbmpData) {
  auto bitmap = zyl::gpi::FindBitmapHandle(hbm);
  if (!bitmap || pbmpData == nullptr) return FALSE;
  *pbmpData =
      BITMAPINFOHEADER{zyl::gpi::kBitmapHeaderLength, static_cast<USHORT>(bitmap->image.width()),
                       static_cast<USHORT>(bitmap->image.height()), 1, bitmap->bitCount};
  return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  PsCall ps(hps);
  if (!ps || ps->surface) return NULLHANDLE;
  auto bitmap = zyl::gpi::FindBitmapHandle(hbm);
  if (hbm != NULLHANDLE && !bitmap) return NULLHANDLE;
  HBITMAP previous = ps->bitmapHandle;
  ps->bitmapHandle = hbm;
  ps->bitmap = std::move(bitmap);
  return previous;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  std::lock_guard lock(zyl::gpi::tableMutex);
  return zyl::gpi::bitmaps.erase(hbm) != 0 ? TRUE : FALSE;
}

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
               ULONG) {
  if (lCount != 4 || aptlPoints == nullptr || lRop != ROP_SRCCOPY || hpsTarget == hpsSource) {
    return zyl::gpi::GPI_ERROR;
  }
  std::shared_ptr<const zyl::gpi::Bitmap> source;
  {
    PsCall from(hpsSource);
    if (!from || !from->bitmap) return zyl::gpi::GPI_ERROR;
    source = from->bitmap;
  }
  PsCall to(hpsTarget);
  if (!to || !to->surface) return zyl::gpi::GPI_ERROR;
  zyl::gpi::BlitGeometry geometry{aptlPoints[0], aptlPoints[1], aptlPoints[2], aptlPoints[3]};
  QRect drawn;
  {
    zyl::gpi::SurfaceCall call(*to);
    if (!call) return zyl::gpi::GPI_ERROR;
    drawn = zyl::gpi::Blit(call, source->image, geometry, to->backMix == BM_SRCTRANSPARENT);
  }
  zyl::gpi::MarkDrawn(to, drawn);
  return zyl::gpi::GPI_OK;
}
