// Scalar types, handles, records and parameter packing shared by every service of the layer.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = std::uint32_t;
using BYTE = std::uint8_t;
using UCHAR = std::uint8_t;
using CHAR = char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using QWORD = std::uint64_t;  // host-sized counts: memory, file and disk sizes
using APIRET = ULONG;
using PSZ = char*;
using PCSZ = const char*;
using PCH = char*;
using PCCH = const char*;
using PVOID = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles index tables in the layer; 0 is none. A released or destroyed handle is dead.
using LHANDLE = std::uint32_t;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HWND = LHANDLE;
using HPS = LHANDLE;
using HDC = LHANDLE;
using HBITMAP = LHANDLE;
using HINI = LHANDLE;
using HPOINTER = LHANDLE;
using HMODULE = LHANDLE;
using HRGN = LHANDLE;
using TID = ULONG;
constexpr LHANDLE NULLHANDLE = 0;

// Message parameters and results are pointer-sized, since some messages carry pointers.
using MPARAM = void*;
using MRESULT = void*;

constexpr MPARAM MPVOID = nullptr;

// Parameters carry integers and pointers alike, so the packing converts between them.
// NOLINTBEGIN(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
inline MPARAM MPFROMLONG(std::uintptr_t l) { return reinterpret_cast<MPARAM>(l); }
inline MPARAM MPFROMSHORT(USHORT s) {
  return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(s));
}
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
  return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(lo) |
                                  (static_cast<std::uintptr_t>(hi) << 16U));
}
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline std::uintptr_t LONGFROMMP(MPARAM mp) { return reinterpret_cast<std::uintptr_t>(mp); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFFU); }
inline USHORT SHORT2FROMMP(MPARAM mp) {
  return static_cast<USHORT>((LONGFROMMP(mp) >> 16U) & 0xFFFFU);
}
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline MRESULT MRFROMLONG(std::uintptr_t l) { return reinterpret_cast<MRESULT>(l); }
inline std::uintptr_t LONGFROMMR(MRESULT mr) { return reinterpret_cast<std::uintptr_t>(mr); }
// NOLINTEND(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
inline USHORT SHORT1FROMMR(MRESULT mr) { return static_cast<USHORT>(LONGFROMMR(mr) & 0xFFFFU); }

struct POINTL {
  LONG x;
  LONG y;
};

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};

struct SIZEL {
  LONG cx;
  LONG cy;
};

// Window position record: lower-left corner in desktop coordinates.
struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
};

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
};

// Clock hours 0-23; weekday 0 = Sunday.
struct DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;
  UCHAR weekday;
};

// File status; the sizes are host-sized (64-bit).
struct FILESTATUS {
  QWORD cbFile;
  QWORD cbFileAlloc;
  ULONG attrFile;
};

// File-system allocation; unit counts are host-sized (64-bit).
struct FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;
  QWORD cUnit;
  QWORD cUnitAvail;
  USHORT cbSector;
};

struct COUNTRYCODE {
  ULONG country;
  ULONG codepage;
};

struct COUNTRYINFO {
  ULONG country;
  ULONG codepage;
  ULONG fsDateFmt;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  CHAR szCurrency[5];
  CHAR szThousandsSeparator[2];
  CHAR szDecimal[2];
  CHAR szDateSeparator[2];
  CHAR szTimeSeparator[2];
  UCHAR fsCurrencyFmt;
  UCHAR cDecimalPlace;
  UCHAR fsTimeFmt;  // bit 0 set: 24-hour clock
  USHORT abReserved1[2];
  CHAR szDataSeparator[2];
  USHORT abReserved2[5];
};

// Bitmap information header: its length field cbFix is 12.
struct BITMAPINFOHEADER {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
};

using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
using PFNTHREAD = void (*)(ULONG arg);
