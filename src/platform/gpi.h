// Graphics: presentation spaces, colours, lines and boxes, text, memory device contexts, bitmaps.
#pragma once

#include "platform/types.h"

// ---- colour indexes
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;
constexpr LONG CLR_ERROR = -255;

// ---- GpiBox control
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;

// ---- device contexts and presentation spaces
constexpr LONG OD_MEMORY = 8;
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;

// ---- bit-block transfer
constexpr LONG ROP_SRCCOPY = 0x00CC;
constexpr ULONG BBO_IGNORE = 2;

// ---- background mix: with BM_SRCTRANSPARENT a blit leaves the target where the source pixel
// is RGB 0, 0, 0
constexpr LONG BM_OVERPAINT = 2;
constexpr LONG BM_SRCTRANSPARENT = 6;

BOOL GpiMove(HPS hps, const POINTL* pptl);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound, LONG lVRound);
// Draws lCount characters (code page 437) with the start of the baseline at the point.
LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCCH pchString);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
// The box of the first lCount1 characters drawn from (0, 0) on the baseline, as lCount2 points
// in the order of the TXTBOX_ indexes; TXTBOX_CONCAT is where the next character would start.
constexpr LONG TXTBOX_TOPLEFT = 0;
constexpr LONG TXTBOX_BOTTOMLEFT = 1;
constexpr LONG TXTBOX_TOPRIGHT = 2;
constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
constexpr LONG TXTBOX_CONCAT = 4;
constexpr LONG TXTBOX_COUNT = 5;
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, POINTL* aptlPoints);

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PVOID pdopData, HDC hdcComp);
HDC DevCloseDC(HDC hdc);  // NULLHANDLE on success
HPS GpiCreatePS(HAB hab, HDC hdc, const SIZEL* psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);

// Decodes bitmap idBitmap of the program's resources afresh on every call; NULLHANDLE when the
// program has no bitmap with that id.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
BOOL GpiQueryBitmapParameters(HBITMAP hbm, BITMAPINFOHEADER* pbmpData);
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);  // returns the bitmap set before
BOOL GpiDeleteBitmap(HBITMAP hbm);
// aptl: target lower-left, target upper-right (exclusive), source lower-left, source upper-right.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
               ULONG flOptions);
