// Lines, boxes and text into a window's surface.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "platform/gpi.h"
#include "platform/gpi/presentation_space.h"
#include "platform/win/window_object.h"

namespace zyl::gpi {
namespace {

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr int kDefaultFontPixels = 11;
constexpr const char* kDefaultFamily = "DejaVu Sans";
constexpr const char* kFallbackFamily = "Liberation Sans";

// Qt keeps glyph caches per host thread; one font and its metrics per thread keeps them warm.
struct ThreadFont {
  ThreadFont() : font(MakeFont()), metrics(font) {}
  static QFont MakeFont() {
    QFont f;
    f.setFamilies({kDefaultFamily, kFallbackFamily});
    f.setPixelSize(kDefaultFontPixels);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
  }
  QFont font;
  QFontMetrics metrics;
};

ThreadFont& DefaultFont() {
  thread_local ThreadFont font;
  return font;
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
  zyl::gpi::MarkDrawn(ps->surface, drawn);
  return zyl::gpi::GPI_OK;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCCH pchString) {
  PsCall ps(hps);
  if (!ps || pptlPoint == nullptr || pchString == nullptr || lCount < 0) {
    return zyl::gpi::GPI_ERROR;
  }
  QString text = zyl::win::FromCp437(
      std::string_view(pchString, strnlen(pchString, static_cast<std::size_t>(lCount))));
  auto& font = zyl::gpi::DefaultFont();
  int advance = font.metrics.horizontalAdvance(text);
  QRect drawn;
  {
    SurfaceCall call(*ps);
    if (!call) return zyl::gpi::GPI_ERROR;
    // The platform's baseline row holds the glyphs' lowest pixels; Qt's baseline lies below it.
    QPoint baseline = call.ToImage(pptlPoint->x, pptlPoint->y) + QPoint(0, 1);
    QPainter painter(call.target().image);
    painter.setClipRect(call.target().clip);
    painter.setFont(font.font);
    painter.setPen(QColor(zyl::gpi::RgbOfColor(ps->color)));
    painter.drawText(baseline, text);
    drawn = QRect(baseline.x() - 1, baseline.y() - font.metrics.ascent() - 1, advance + 2,
                  font.metrics.height() + 2)
                .intersected(call.target().clip);
  }
  ps->position = POINTL{pptlPoint->x + advance, pptlPoint->y};
  zyl::gpi::MarkDrawn(ps->surface, drawn);
  return zyl::gpi::GPI_OK;
}
