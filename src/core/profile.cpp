// The settings in the profile: load at start-up, save on "Save Now", the swap directory at
// every start.
#include "core/profile.h"

#include <cstdio>

#include "core/ids.h"
#include "core/profile_keys.h"
#include "core/state.h"
#include "platform/prf.h"
#include "platform/win.h"

namespace {

constexpr PCSZ kApp = "Zyloran";
constexpr ULONG kDataNumberSize = 100;
constexpr std::size_t kSaveFailureTextSize = 512;

ProfileText QueryText(PCSZ key, PCSZ defaultText) {
  ProfileText text{};
  PrfQueryProfileString(hini, kApp, key, defaultText, text.data(), text.size());
  text.back() = '\0';
  return text;
}

bool WriteTextNumber(PCSZ key, LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return PrfWriteProfileString(hini, kApp, key, text) != FALSE;
}

// Stores the number as decimal digits followed by zeros, in a block that is 100 bytes long
// whatever the value, so the digits are terminated inside the block.
bool WriteDataNumber(PCSZ key, LONG value) {
  char block[kDataNumberSize] = {};
  std::snprintf(block, sizeof block, "%d", value);
  return PrfWriteProfileData(hini, kApp, key, block, kDataNumberSize) != FALSE;
}

bool WriteText(PCSZ key, PCSZ text) {
  return PrfWriteProfileString(hini, kApp, key, text) != FALSE;
}

// Each key in the form and with the default of its row, into and from the variable it binds.
void LoadKey(const ProfileKey& key) {
  const Binding& binding = key.binding;
  if (key.form == KeyForm::kText) {
    binding.setText(QueryText(key.name, key.missing).data());
  } else if (key.form == KeyForm::kTextNumber) {
    binding.setNumber(TextToLong(QueryText(key.name, key.missing).data()));
  } else {
    binding.setNumber(PrfQueryProfileInt(hini, kApp, key.name, TextToLong(key.missing)));
  }
}

bool SaveKey(const ProfileKey& key) {
  const Binding& binding = key.binding;
  if (key.form == KeyForm::kText) return WriteText(key.name, binding.text().data());
  if (key.form == KeyForm::kTextNumber) return WriteTextNumber(key.name, binding.number());
  return WriteDataNumber(key.name, binding.number());
}

bool SaveEveryKeyButTheSwapDirectory() {
  for (const ProfileKey& key : kProfileKeys) {
    if (&key != &kSwapfileKey && !SaveKey(key)) return false;
  }
  return true;
}

void ReportFailedSave() {
  PRFERRORINFO error{};
  PrfQueryProfileError(hini, &error);
  // Longer texts are cut to the buffer by snprintf, which still terminates them.
  char text[kSaveFailureTextSize];
  std::snprintf(text, sizeof text, "The settings could not be saved.\n\nFile: %s\nReason: %s",
                error.szFile, error.szReason);
  WinMessageBox(HWND_DESKTOP, hwndFrame.load(std::memory_order_relaxed), text,
                reinterpret_cast<PCSZ>(szAppName), ID_MESSAGE_BOX, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

LONG TextToLong(PCSZ text) {
  const char* p = text;
  // Skips the space and the characters from tab to carriage return. The text must not be null.
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
    ++p;
  }
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') {
    ++p;
  }
  // Digits beyond the range wrap, as the low 32 bits of the number, instead of overflowing.
  ULONG magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10U + static_cast<ULONG>(*p - '0');
  }
  // Negating in unsigned arithmetic keeps the lowest number valid: "-2147483648" needs a magnitude
  // that a LONG cannot hold. "4294967297" gives 1, and a lone sign gives 0.
  return static_cast<LONG>(negative ? 0U - magnitude : magnitude);
}

void GetINIInfo() {
  for (const ProfileKey& key : kProfileKeys) {
    LoadKey(key);
  }
}

// A save stops at the first write the profile refuses, and is put in the file before the user
// is answered; where it did not land, the layer has left the file as it was, and the user is told
// at once where and why.
void SaveINIInfo() {
  if (!SaveEveryKeyButTheSwapDirectory() || PrfCommitProfile(hini) == FALSE) {
    ReportFailedSave();
  }
}

void SaveSwapInINI() { SaveKey(kSwapfileKey); }
