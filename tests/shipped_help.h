// The directory of the help file the program ships: help/ of the source tree that CTest names in
// ZYL_SOURCE_DIR; empty where that is not set.
#pragma once

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path ShippedHelpDir() {
  const char* source = std::getenv("ZYL_SOURCE_DIR");
  return source != nullptr ? std::filesystem::path(source) / "help" : std::filesystem::path();
}
