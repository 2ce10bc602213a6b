// Memory device contexts, bitmaps from the program's resources, and bit-block transfer.
#include <QImage>
#include <map>
#include <mutex>
#include <set>

#include "platform/gpi.h"
#include "platform/gpi/presentation_space.h"
#include "platform/resources.h"
#include "platform/win/layer.h"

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
  QImage image = QImage::fromData(file.data, static_cast<int>(file.size), "BMP");
  if (image.isNull()) return nullptr;
  return std::make_shared<const Bitmap>(
      Bitmap{image.convertToFormat(QImage::Format_RGB32), BitCountOfFile(file)});
}

struct BlitGeometry {
  POINTL target0, target1, source0, source1;
};

// Nearest-neighbour stretch of the source rectangle onto the target rectangle.
QRect Blit(const SurfaceCall& call, const QImage& source, const BlitGeometry& g, bool transparent) {
  LONG tw = g.target1.x - g.target0.x, th = g.target1.y - g.target0.y;
  LONG sw = g.source1.x - g.source0.x, sh = g.source1.y - g.source0.y;
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return {};
  QImage& image = *call.target().image;
  const QRect& clip = call.target().clip;
  for (LONG ty = 0; ty < th; ++ty) {
    LONG sy = g.source0.y + ty * sh / th;
    int sourceRow = source.height() - 1 - sy;
    if (sourceRow < 0 || sourceRow >= source.height()) continue;
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
    QPoint rowStart = call.ToImage(g.target0.x, g.target0.y + ty);
    if (rowStart.y() < clip.top() || rowStart.y() > clip.bottom()) continue;
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(rowStart.y()));
    for (LONG tx = 0; tx < tw; ++tx) {
      int x = rowStart.x() + tx;
      LONG sx = g.source0.x + tx * sw / tw;
      if (x < clip.left() || x > clip.right() || sx < 0 || sx >= source.width()) continue;
      QRgb pixel = from[sx];
      if (transparent && (pixel & 0xFFFFFFU) == kTransparentSource) continue;
      to[x] = pixel;
    }
  }
  return call.ToImage(g.target0.x, g.target0.y, g.target1.x - 1, g.target1.y - 1);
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
  HDC hdc = zyl::win::NewHandle();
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
  auto bitmap = zyl::gpi::Decode(*file);
  if (!bitmap) return NULLHANDLE;
  HBITMAP hbm = zyl::win::NewHandle();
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
  zyl::gpi::MarkDrawn(to->surface, drawn);
  return zyl::gpi::GPI_OK;
}
