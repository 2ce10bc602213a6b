// Inside the layer: the platform's paths ("C:\OS2\SYSTEM\SWAPPER.DAT") on the host, and the
// current drive and directories, which the layer keeps itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace zyl::dos {

struct HostPlace {
  // The system directory C:\OS2\SYSTEM and its SWAPPER.DAT exist for the layer whatever the
  // host has; every other place is a real one.
  enum class Kind { kHost, kSystemDirectory, kSwapFile };
  Kind kind = Kind::kHost;
  bool givenAsHostPath = false;  // it began with "/" and is taken as it is
  std::string hostPath;
  ULONG drive = 0;                      // 0: a host path outside every drive
  std::vector<std::string> components;  // below the drive's root, spelt as the host spells them

  // "D:\SWAP\SWAPPER.DAT", or the host path as it was given.
  std::string FullName() const;
};

// nullopt when the path names a drive that is not ready.
std::optional<HostPlace> Resolve(std::string_view path);
ULONG CurrentDrive();

}  // namespace zyl::dos
