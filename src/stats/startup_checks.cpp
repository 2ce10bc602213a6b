// Start-up's drive argument and swap-file check.
#include "stats/startup_checks.h"

#include <algorithm>
#include <cstring>

#include "core/ids.h"
#include "core/profile.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/dos.h"
#include "platform/win.h"
#include "stats/swap_drive_dialogs.h"

namespace {

constexpr char kSwapFileName[] = "SWAPPER.DAT";
constexpr char kSwapFileInDirectory[] = "\\SWAPPER.DAT";
constexpr std::size_t kDriveRootLength = 3;  // "C:\"
constexpr ULONG kDirPathSize = 256;
constexpr ULONG kResultBufferSize = 128;

// 'C'..'L' or 'c'..'l' as drive number 3..12; 0 for anything else.
SHORT DriveNumberOf(char letter) {
  if (letter >= 'C' && letter <= 'L') {
    return static_cast<SHORT>(letter - 64);
  }
  if (letter >= 'c' && letter <= 'l') {
    return static_cast<SHORT>(letter - 96);
  }
  return 0;
}

// Copies text into a buffer of `size` bytes, cut to fit, always terminated.
void CopyCut(void* destination, std::size_t size, const char* text) {
  auto* buffer = static_cast<char*>(destination);
  const std::size_t length = std::min(std::strlen(text), size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

const char* SwapDirectory() { return reinterpret_cast<const char*>(SWAPFILE); }

// A drive root takes the bare name; any other directory a separator before it.
const char* SwapFileSuffix() {
  return std::strlen(SwapDirectory()) > kDriveRootLength ? kSwapFileInDirectory : kSwapFileName;
}

bool NameFitsAfterDirectory() {
  return std::strlen(SwapDirectory()) + std::strlen(SwapFileSuffix()) < kSwapFileSize;
}

// The directory exists, holds the swap file, and leaves room for the name after it.
bool SwapDirectoryHoldsSwapFile() {
  if (!NameFitsAfterDirectory() || DosSetCurrentDir(SwapDirectory()) != NO_ERROR) {
    return false;
  }
  BYTE resultBuffer[kResultBufferSize] = {};
  return DosSearchPath(SEARCH_CUR_DIRECTORY, SwapDirectory(), kSwapFileName, resultBuffer,
                       kResultBufferSize) == NO_ERROR;
}

// A stored directory too long to use is shown as it was stored.
void AskForSwapDirectory() {
  const auto* stored = reinterpret_cast<const char*>(StoredSwapFilePath);
  CopyCut(OrigSwapFilePath, sizeof OrigSwapFilePath, *stored != '\0' ? stored : SwapDirectory());
  const HWND frame = hwndFrame.load(std::memory_order_relaxed);
  WinDlgBox(HWND_DESKTOP, frame, SwapSetDlgProc, NULLHANDLE, IDD_SWAP_PATH, nullptr);
  WinInvalidateRegion(frame, NULLHANDLE, FALSE);
}

struct CurrentPlace {
  ULONG drive = 0;
  char directory[kDirPathSize + 1] = {};
};

// The directory is kept from the root, so that it can be set again from anywhere on the drive.
CurrentPlace RememberCurrentPlace() {
  CurrentPlace place;
  ULONG driveMap = 0;
  DosQueryCurrentDisk(&place.drive, &driveMap);
  BYTE dirPath[kDirPathSize] = {};
  ULONG dirPathLen = kDirPathSize;
  if (DosQueryCurrentDir(place.drive, dirPath, &dirPathLen) != NO_ERROR) {
    dirPath[0] = '\0';
  }
  dirPath[kDirPathSize - 1] = '\0';
  const auto* relative = reinterpret_cast<const char*>(dirPath);
  const bool fromRoot =
      relative[0] == '\\' || relative[0] == '/' || (relative[0] != '\0' && relative[1] == ':');
  const std::size_t offset = fromRoot ? 0 : 1;
  place.directory[0] = '\\';
  CopyCut(place.directory + offset, sizeof place.directory - offset, relative);
  return place;
}

void RestoreCurrentPlace(const CurrentPlace& place) {
  DosSetDefaultDisk(place.drive);
  DosSetCurrentDir(place.directory);
}

void AppendSwapFileName() {
  if (NameFitsAfterDirectory()) {
    const char* suffix = SwapFileSuffix();
    std::memcpy(SWAPFILE + std::strlen(SwapDirectory()), suffix, std::strlen(suffix) + 1);
  }
}

}  // namespace

void ReadDriveArgument(int argc, char* argv[]) {
  if (argc <= 1) {
    return;
  }
  const SHORT drive = DriveNumberOf(argv[1][0]);
  if (drive != 0) {
    HighDriveLetter.store(drive, std::memory_order_relaxed);
    return;
  }
  CopyCut(OrigDriveLetter, sizeof OrigDriveLetter, argv[1]);
  WinDlgBox(HWND_DESKTOP, hwndFrame.load(std::memory_order_relaxed), DriveSetDlgProc, NULLHANDLE,
            IDD_MAX_DRIVE, nullptr);
}

void CheckSwapFile() {
  const CurrentPlace place = RememberCurrentPlace();
  if (!SwapDirectoryHoldsSwapFile()) {
    AskForSwapDirectory();
  }
  RestoreCurrentPlace(place);
  SaveSwapInINI();
  AppendSwapFileName();
}
