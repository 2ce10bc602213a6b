// Lines, boxes and text into a window's surface.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gpi.h"
#include "platform/gpi/presentation_space.h"
#include "platform/nls/qt_text.h"

namespace zyl::gpi {
namespace {

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr int kDefaultFontPixels = 11;
constexpr const char* kDefaultFamily = "DejaVu Sans";
constexpr const char* kFallbackFamily = "Liberation Sans";

// One glyph of the default font as a coverage mask, placed against the pen position on the
// baseline.
struct Glyph {
  QImage mask;  // Format_Alpha8
  QPoint offset;
  int advance;
};

// Every thread draws text from this one cache: Qt's own font and glyph caches belong to one
// host thread, and shaping a line costs more than the rest of a run. Each glyph is rendered
// once; a Glyph is never changed or removed after it is made, so it is read without the lock.
class GlyphCache {
 public:
  GlyphCache() : font_(MakeFont()), metrics_(font_) {}

  std::vector<const Glyph*> GlyphsOf(const QString& text) {
    std::vector<const Glyph*> glyphs;
    glyphs.reserve(static_cast<std::size_t>(text.size()));
    std::lock_guard lock(mutex_);
    for (QChar c : text) glyphs.push_back(&GlyphOf(c));
    return glyphs;
  }
  int ascent() const { return metrics_.ascent(); }
  int height() const { return metrics_.height(); }

 private:
  static QFont MakeFont() {
    QFont f;
    f.setFamilies({kDefaultFamily, kFallbackFamily});
    f.setPixelSize(kDefaultFontPixels);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
  }

  const Glyph& GlyphOf(QChar c) {
    auto found = glyphs_.find(c.unicode());
    if (found != glyphs_.end()) return found->second;
    return glyphs_.emplace(c.unicode(), Render(c)).first->second;
  }

  Glyph Render(QChar c) const {
    const QString text(c);
    const QRect ink = metrics_.boundingRect(text).adjusted(-1, -1, 1, 1);
    QImage coverage(std::max(ink.width(), 1), std::max(ink.height(), 1),
                    QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
      QPainter painter(&coverage);
      painter.setFont(font_);
      painter.setPen(Qt::white);
      painter.drawText(-ink.topLeft(), text);
    }
    return Glyph{coverage.convertToFormat(QImage::Format_Alpha8), ink.topLeft(),
                 metrics_.horizontalAdvance(text)};
  }

  std::mutex mutex_;
  QFont font_;
  QFontMetrics metrics_;
  std::unordered_map<char16_t, Glyph> glyphs_;
};

GlyphCache& Glyphs() {
  static auto* cache = new GlyphCache;  // never destroyed: workers may draw during exit
  return *cache;
}

QRgb Blend(QRgb under, QRgb pen, unsigned coverage) {
  const auto mix = [coverage](unsigned a, unsigned b) {
    return (a * (255 - coverage) + b * coverage + 127) / 255;
  };
  return qRgb(static_cast<int>(mix(qRed(under), qRed(pen))),
              static_cast<int>(mix(qGreen(under), qGreen(pen))),
              static_cast<int>(mix(qBlue(under), qBlue(pen))));
}

// Blends the glyph's mask in the pen colour at the pen position, inside the clip.
void DrawGlyph(QImage& image, const QRect& clip, const Glyph& glyph, QPoint pen, QRgb rgb) {
  const QPoint origin = pen + glyph.offset;
  const QRect area = QRect(origin, glyph.mask.size()).intersected(clip).intersected(image.rect());
  uchar* const bits = image.bits();  // one detach check for the whole glyph
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const uchar* coverage = glyph.mask.constScanLine(y - origin.y());
    auto* row = reinterpret_cast<QRgb*>(bits + y * image.bytesPerLine());
    for (int x = area.left(); x <= area.right(); ++x) {
      const uchar c = coverage[x - origin.x()];
      if (c != 0) row[x] = Blend(row[x], rgb, c);
    }
  }
}

QRect DrawBox(const SurfaceCall& call, LONG control, POINTL a, POINTL b, QRgb rgb) {
  QRect whole = call.ToImage(a.x, a.y, b.x, b.y);
  QImage& image = *call.target().image;
  if (control != DRO_OUTLINE) {
    FillImageRect(image, whole, rgb);
    return whole;
  }
  LONG left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  LONG bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  FillImageRect(image, call.ToImage(left, bottom, right, bottom), rgb);
  FillImageRect(image, call.ToImage(left, top, right, top), rgb);
  FillImageRect(image, call.ToImage(left, bottom, left, top), rgb);
  FillImageRect(image, call.ToImage(right, bottom, right, top), rgb);
  return whole;
}

}  // namespace
}  // namespace zyl::gpi

using zyl::gpi::PsCall;
using zyl::gpi::SurfaceCall;

BOOL GpiMove(HPS hps, const POINTL* pptl) {
  PsCall ps(hps);
  if (!ps || pptl == nullptr) return FALSE;
  ps->position = *pptl;
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  PsCall ps(hps);
  if (!ps || !zyl::gpi::IsKnownColor(lColor)) return FALSE;
  ps->color = lColor;
  return TRUE;
}

LONG GpiQueryColor(HPS hps) {
  PsCall ps(hps);
  return ps ? ps->color : CLR_ERROR;
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  PsCall ps(hps);
  if (!ps || (lMixMode != BM_OVERPAINT && lMixMode != BM_SRCTRANSPARENT)) return FALSE;
  ps->backMix = lMixMode;
  return TRUE;
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG, LONG) {
  PsCall ps(hps);
  if (!ps || pptlPoint == nullptr || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) {
    return zyl::gpi::GPI_ERROR;
  }
  QRect drawn;
  {
    SurfaceCall call(*ps);
    if (!call) return zyl::gpi::GPI_ERROR;
    drawn = zyl::gpi::DrawBox(call, lControl, ps->position, *pptlPoint,
                              zyl::gpi::RgbOfColor(ps->color));
  }
  zyl::gpi::MarkDrawn(ps, drawn);
  return zyl::gpi::GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, POINTL* aptlPoints) {
  PsCall ps(hps);
  if (!ps || pchString == nullptr || lCount1 < 0 || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
      (lCount2 > 0 && aptlPoints == nullptr)) {
    return FALSE;
  }
  const QString text = zyl::nls::FromCp437(
      std::string_view(pchString, strnlen(pchString, static_cast<std::size_t>(lCount1))));
  auto& cache = zyl::gpi::Glyphs();
  LONG advance = 0;
  for (const zyl::gpi::Glyph* glyph : cache.GlyphsOf(text)) advance += glyph->advance;
  const LONG top = cache.ascent();
  const LONG bottom = top - cache.height();
  const POINTL box[TXTBOX_COUNT] = {
      {0, top}, {0, bottom}, {advance, top}, {advance, bottom}, {advance, 0}};
  std::copy_n(box, lCount2, aptlPoints);
  return TRUE;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCCH pchString) {
  PsCall ps(hps);
  if (!ps || pptlPoint == nullptr || pchString == nullptr || lCount < 0) {
    return zyl::gpi::GPI_ERROR;
  }
  QString text = zyl::nls::FromCp437(
      std::string_view(pchString, strnlen(pchString, static_cast<std::size_t>(lCount))));
  auto& cache = zyl::gpi::Glyphs();
  const std::vector<const zyl::gpi::Glyph*> glyphs = cache.GlyphsOf(text);
  int advance = 0;
  QRect drawn;
  {
    SurfaceCall call(*ps);
    if (!call) return zyl::gpi::GPI_ERROR;
    // The platform's baseline row holds the glyphs' lowest pixels; Qt's baseline lies below it.
    const QPoint baseline = call.ToImage(pptlPoint->x, pptlPoint->y) + QPoint(0, 1);
    const QRgb rgb = zyl::gpi::RgbOfColor(ps->color);
    for (const zyl::gpi::Glyph* glyph : glyphs) {
      zyl::gpi::DrawGlyph(*call.target().image, call.target().clip, *glyph,
                          baseline + QPoint(advance, 0), rgb);
      advance += glyph->advance;
    }
    drawn =
        QRect(baseline.x() - 1, baseline.y() - cache.ascent() - 1, advance + 2, cache.height() + 2)
            .intersected(call.target().clip);
  }
  ps->position = POINTL{pptlPoint->x + advance, pptlPoint->y};
  zyl::gpi::MarkDrawn(ps, drawn);
  return zyl::gpi::GPI_OK;
}
