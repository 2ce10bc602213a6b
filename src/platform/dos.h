// Kernel services: threads, date and time, system values, file system, current directory,
// path search, beeps.
#pragma once

#include "platform/types.h"

constexpr ULONG EXIT_THREAD = 0;
constexpr ULONG EXIT_PROCESS = 1;

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_NOT_READY = 21;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_MAX_THRD_REACHED = 164;

// System values
constexpr ULONG QSV_PAGE_SIZE = 10;
constexpr ULONG QSV_TOTPHYSMEM = 17;
constexpr ULONG QSV_TOTRESMEM = 18;
constexpr ULONG QSV_TOTAVAILMEM = 19;
constexpr ULONG QSV_MAXPRMEM = 20;
constexpr ULONG QSV_MAXSHMEM = 21;

constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FSIL_ALLOC = 1;
constexpr ULONG SEARCH_CUR_DIRECTORY = 1;

// Starts body(arg) on a logical thread that runs it once. The stack asked for is raised to what
// drawing needs.
APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
// EXIT_THREAD: the body's last act; it returns to the caller, which then returns.
void DosExit(ULONG action, ULONG result);

APIRET DosGetDateTime(DATETIME* pdt);

// Fills values iStart..iLast into pBuf (host-sized); cEntries is the buffer's length in entries.
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, QWORD* pBuf, ULONG cEntries);

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
APIRET DosQueryCurrentDisk(ULONG* pdisknum, ULONG* plogical);
APIRET DosQueryCurrentDir(ULONG disknum, BYTE* pBuf, ULONG* pcbBuf);
APIRET DosSetDefaultDisk(ULONG disknum);
APIRET DosSetCurrentDir(PCSZ pszDir);
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, BYTE* pBuf, ULONG cbBuf);

// Blocks for the duration: a square wave on the default sound device, or silence without one.
APIRET DosBeep(ULONG freq, ULONG dur);
