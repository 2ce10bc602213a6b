// Profile: a private settings file of applications, keys and values.
#pragma once

#include "platform/types.h"

// Opens (or creates) the profile file; NULLHANDLE when it cannot be opened, at once when the
// name is no regular file (a named pipe, a device, a socket, a directory).
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);
// Copies the text value (or the default) with its NUL into the buffer; returns the bytes copied.
// Texts are code page 437 here and UTF-8 in the file.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
// The number at the start of the stored value, or the default when the key is missing.
LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);
// Copies the stored bytes exactly as written, at most *pulBufferLength of them, and sets
// *pulBufferLength to the number copied (with no buffer: to the stored size). FALSE when the key
// is missing.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         ULONG* pulBufferLength);
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
// Writes reach the file when they are made; inside a window procedure they reach it together,
// when it returns or when PrfCommitProfile asks. A write the file cannot take fails and changes
// nothing. Just before the file is written it is read again: keys and lines others put there
// since the program last read or wrote it stay, and a result equal to the file writes nothing.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);
// Puts the profile's writes that wait for the end of the window procedure in the file now; FALSE
// when the file could not take them (they are then undone, and PrfQueryProfileError says why).
// TRUE when nothing waits.
BOOL PrfCommitProfile(HINI hini);

// Why a profile call failed: the file's full path and the system's reason, code page 437.
struct PRFERRORINFO {
  CHAR szFile[260];
  CHAR szReason[128];
};
// The last failed write of an open profile, or with NULLHANDLE the last open that failed; FALSE
// when there is none.
BOOL PrfQueryProfileError(HINI hini, PRFERRORINFO* pInfo);
