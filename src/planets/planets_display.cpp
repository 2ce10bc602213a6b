// One animation run: the next frame of the current planet, over a star field when one is on.
#include "planets/planets_display.h"

#include "core/state.h"
#include "planets/catalogue.h"
#include "platform/dos.h"
#include "platform/gpi.h"

namespace {

constexpr LONG kSquareSize = 64;
constexpr ULONG kBitmapHeaderLength = 12;

// Offset from the first frame's id for each rotation state, by direction.
constexpr SHORT kClockwiseFrame[] = {0, 1, 2};
constexpr SHORT kCounterclockwiseFrame[] = {2, 1, 0};

HBITMAP LoadFrame(HPS target, SHORT firstFrameId, SHORT rotState, BOOL clockwise) {
  if (rotState < 1 || rotState > 3) {
    return NULLHANDLE;
  }
  const SHORT offset =
      clockwise != FALSE ? kClockwiseFrame[rotState - 1] : kCounterclockwiseFrame[rotState - 1];
  return GpiLoadBitmap(target, NULLHANDLE, static_cast<ULONG>(firstFrameId + offset), 0, 0);
}

// The bitmap stretched over the whole square; its width serves for both source coordinates.
void BlitOverSquare(HPS target, HPS hpsMemory, HBITMAP hbm, BITMAPINFOHEADER* pbmpData, LONG rop) {
  GpiQueryBitmapParameters(hbm, pbmpData);
  const LONG width = pbmpData->cx;
  const POINTL aptl[4] = {{0, 0}, {kSquareSize, kSquareSize}, {0, 0}, {width, width}};
  GpiSetBitmap(hpsMemory, hbm);
  GpiBitBlt(target, hpsMemory, 4, aptl, rop, BBO_IGNORE);
}

// A frame over stars lets them show through its black ground.
void BlitFrameOverStars(HPS target, HPS hpsMemory, HBITMAP hbm, BITMAPINFOHEADER* pbmpData) {
  GpiSetBackMix(target, BM_SRCTRANSPARENT);
  BlitOverSquare(target, hpsMemory, hbm, pbmpData, ROP_SRCCOPY);
  GpiSetBackMix(target, BM_OVERPAINT);
}

void AdvanceRotation() { CurRotState = CurRotState == 3 ? 1 : static_cast<SHORT>(CurRotState + 1); }

void DrawFrame(HPS target, HAB anchor) {
  const auto firstFrameId =
      static_cast<SHORT>(FrameBitmapId(CurPlanet.load(std::memory_order_relaxed), 1));
  const SIZEL sizl{0, 0};
  const HDC hdcMemory = DevOpenDC(anchor, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  const HPS hpsMemory = GpiCreatePS(anchor, hdcMemory, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER bmpData{};
  bmpData.cbFix = kBitmapHeaderLength;

  const HBITMAP hbm =
      LoadFrame(target, firstFrameId, CurRotState, Direction.load(std::memory_order_relaxed));
  HBITMAP hbm2 = NULLHANDLE;
  if (StarsActive.load(std::memory_order_relaxed) != FALSE) {
    hbm2 = GpiLoadBitmap(target, NULLHANDLE,
                         StarFieldBitmap(StarType.load(std::memory_order_relaxed)), 0, 0);
    if (hbm2 != NULLHANDLE) {
      BlitOverSquare(target, hpsMemory, hbm2, &bmpData, ROP_SRCCOPY);
    }
  }
  if (hbm != NULLHANDLE) {
    if (hbm2 != NULLHANDLE) {
      BlitFrameOverStars(target, hpsMemory, hbm, &bmpData);
    } else {
      BlitOverSquare(target, hpsMemory, hbm, &bmpData, ROP_SRCCOPY);
    }
  }

  GpiDestroyPS(hpsMemory);
  DevCloseDC(hdcMemory);
  if (hbm != NULLHANDLE) {
    GpiDeleteBitmap(hbm);
  }
  if (hbm2 != NULLHANDLE) {
    GpiDeleteBitmap(hbm2);
  }
}

}  // namespace

void PlanetsDisplay(ULONG /*arg*/) {
  PlanetsThreadCompleted.store(FALSE, std::memory_order_relaxed);
  const HPS target = hpsPlanet.load(std::memory_order_relaxed);
  if (target != NULLHANDLE) {
    DrawFrame(target, hab.load(std::memory_order_relaxed));
  }
  AdvanceRotation();
  // Release: the next run, maybe on another host thread, sees this run's CurRotState.
  PlanetsThreadCompleted.store(TRUE, std::memory_order_release);
  DosExit(EXIT_THREAD, 1);
}
