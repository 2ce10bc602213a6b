// The swap-file and drive dialogs of start-up: wrong input gets a message and another try.
#include "stats/swap_drive_dialogs.h"

#include <cstring>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/dos.h"
#include "platform/win.h"

namespace {

constexpr ULONG kMessageStyle = MB_OK | MB_INFORMATION | MB_SYSTEMMODAL;
constexpr USHORT kSwapPathLimit = 256;
constexpr USHORT kDriveLetterLimit = 1;
// Entries are read into 40-byte buffers: at most 39 characters.
constexpr LONG kEntryBufferSize = 40;
// SWAPFILE holds the directory and "\SWAPPER.DAT" (12 characters) in 28 characters.
constexpr std::size_t kMaxSwapDirectory = kSwapFileSize - 1 - 12;
constexpr char kSwapFileName[] = "SWAPPER.DAT";
// Posted at the dialog's start, so that the reason shows over the open dialog.
constexpr ULONG WM_SHOW_STORED_PATH_REFUSAL = WM_USER + 1;
constexpr char kStoredPathTooLong[] =
    "The saved path is too long: Zyloran can use at most 16 characters.";

void ShowInputError(HWND hwndDlg, const char* text) {
  WinMessageBox(HWND_DESKTOP, hwndDlg, text, reinterpret_cast<const char*>(szAppName),
                ID_MESSAGE_BOX, kMessageStyle);
}

void StartEntry(HWND hwndDlg, ULONG entryId, const UCHAR* text, USHORT limit) {
  WinSetDlgItemText(hwndDlg, entryId, reinterpret_cast<const char*>(text));
  WinSendDlgItemMsg(hwndDlg, entryId, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
}

struct CurrentDirectory {
  ULONG disk = 0;
  char path[257] = {'\\'};  // "\" and the directory as the kernel gives it, without a drive
};

CurrentDirectory RememberCurrentDirectory() {
  CurrentDirectory current;
  ULONG logicalDrives = 0;
  DosQueryCurrentDisk(&current.disk, &logicalDrives);
  ULONG length = sizeof(current.path) - 1;
  DosQueryCurrentDir(0, reinterpret_cast<BYTE*>(current.path + 1), &length);
  return current;
}

void RestoreCurrentDirectory(const CurrentDirectory& current) {
  DosSetDefaultDisk(current.disk);
  DosSetCurrentDir(current.path);
}

// The message for a directory that cannot hold the swap file, or nullptr when it can.
const char* CheckSwapDirectory(const char* directory) {
  if (DosSetCurrentDir(directory) != NO_ERROR) return "Invalid Directory!";
  BYTE found[128] = {};
  if (DosSearchPath(SEARCH_CUR_DIRECTORY, directory, kSwapFileName, found, sizeof(found)) !=
      NO_ERROR) {
    return "Swap file is not located in that directory!";
  }
  return nullptr;
}

void AcceptSwapDirectory(HWND hwndDlg) {
  char NewSwapFilePath[kEntryBufferSize] = {};
  WinQueryDlgItemText(hwndDlg, ID_SWAP_PATH_ENTRY, kEntryBufferSize, NewSwapFilePath);
  if (std::strlen(NewSwapFilePath) > kMaxSwapDirectory) {
    ShowInputError(hwndDlg, "Path is too long!");
    return;
  }
  const CurrentDirectory current = RememberCurrentDirectory();
  const char* error = CheckSwapDirectory(NewSwapFilePath);
  RestoreCurrentDirectory(current);
  if (error != nullptr) {
    ShowInputError(hwndDlg, error);
    return;
  }
  std::memcpy(SWAPFILE, NewSwapFilePath, std::strlen(NewSwapFilePath) + 1);
  StoredSwapFilePath[0] = '\0';
  WinDismissDlg(hwndDlg, TRUE);
}

// 3 for C up to 12 for L, either case; 0 for anything else.
SHORT DriveNumberOf(char letter) {
  if (letter >= 'C' && letter <= 'L') return static_cast<SHORT>(letter - 64);
  if (letter >= 'c' && letter <= 'l') return static_cast<SHORT>(letter - 96);
  return 0;
}

void AcceptDriveLetter(HWND hwndDlg) {
  char NewMaxDriveLetter[kEntryBufferSize] = {};
  WinQueryDlgItemText(hwndDlg, ID_MAX_DRIVE_ENTRY, kEntryBufferSize, NewMaxDriveLetter);
  const SHORT drive = DriveNumberOf(NewMaxDriveLetter[0]);
  if (drive == 0) {
    ShowInputError(hwndDlg, "Invalid Drive Letter!");
    return;
  }
  HighDriveLetter.store(drive, std::memory_order_relaxed);
  WinDismissDlg(hwndDlg, TRUE);
}

}  // namespace

MRESULT SwapSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    StartEntry(hwndDlg, ID_SWAP_PATH_ENTRY, OrigSwapFilePath, kSwapPathLimit);
    if (StoredSwapFilePath[0] != '\0') {
      WinPostMsg(hwndDlg, WM_SHOW_STORED_PATH_REFUSAL, MPVOID, MPVOID);
    }
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_SHOW_STORED_PATH_REFUSAL) {
    ShowInputError(hwndDlg, kStoredPathTooLong);
    return MRFROMLONG(0);
  }
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    AcceptSwapDirectory(hwndDlg);
    return MRFROMLONG(0);
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

MRESULT DriveSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    StartEntry(hwndDlg, ID_MAX_DRIVE_ENTRY, OrigDriveLetter, kDriveLetterLimit);
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    AcceptDriveLetter(hwndDlg);
    return MRFROMLONG(0);
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
