// Painting calls of the window manager, and the window thread as drawing reaches it.
#include <QRect>
#include <functional>
#include <memory>
#include <utility>

#include "platform/gpi/presentation_space.h"
#include "platform/gpi/surface.h"
#include "platform/gpi/window_thread.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

void PostToWindowThread(std::function<void()> fn) { RunOnWindowThread(std::move(fn), false); }

constexpr gpi::WindowThreadAccess kWindowThreadAccess{IsWindowThread, PostToWindowThread,
                                                      DoWithScreen};

}  // namespace

void LetDrawingReachTheWindowThread() { gpi::RegisterWindowThread(kWindowThreadAccess); }

}  // namespace zyl::win

HPS WinGetPS(HWND hwnd) {
  auto window = std::dynamic_pointer_cast<zyl::gpi::SurfaceWindow>(zyl::win::Find(hwnd));
  if (!window) return NULLHANDLE;
  auto ps = std::make_shared<zyl::gpi::PresentationSpace>();
  ps->surface = window->WindowSurface();
  ps->clientOnly = window->ClientOnly();
  return zyl::gpi::AddPresentationSpace(std::move(ps));
}

BOOL WinReleasePS(HPS hps) {
  auto ps = zyl::gpi::EndPresentationSpace(hps);
  return ps && ps->surface ? TRUE : FALSE;
}

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclPaint) {
  HPS hps = WinGetPS(hwnd);
  if (hps != NULLHANDLE && prclPaint != nullptr) WinQueryWindowRect(hwnd, prclPaint);
  return hps;
}

BOOL WinEndPaint(HPS hps) { return WinReleasePS(hps); }

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  zyl::gpi::PsCall ps(hps);
  if (!ps || prcl == nullptr || !zyl::gpi::IsKnownColor(lColor)) return FALSE;
  QRect drawn;
  {
    zyl::gpi::SurfaceCall call(*ps);
    if (!call) return FALSE;
    if (prcl->xRight <= prcl->xLeft || prcl->yTop <= prcl->yBottom) return TRUE;
    drawn = call.ToImage(prcl->xLeft, prcl->yBottom, prcl->xRight - 1, prcl->yTop - 1);
    zyl::gpi::FillImageRect(*call.target().image, drawn, zyl::gpi::RgbOfColor(lColor));
  }
  zyl::gpi::MarkDrawn(ps, drawn);
  return TRUE;
}
