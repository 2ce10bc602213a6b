// What the generator writes: the bitmap files, the source that builds them into the program,
// and a contact sheet to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planets.h"

namespace planetgen {

enum class ResourceKind { Bitmap, Pointer, Icon };

struct Resource {
  ResourceKind kind;
  int id;
  std::string fileName;  // under bmp/
  std::vector<std::uint8_t> bytes;
};

std::vector<Resource> DrawAllResources(const std::vector<PlanetPictures>& planets);

// The C++ source defining FindBitmap, FindPointer and FindIconImages over the files' bytes.
std::string ResourceSource(const std::vector<Resource>& resources);

bool WriteFile(const std::string& path, const void* data, std::size_t size);

// Every planet: its thumbnail at twice its size, then its three frames as the window shows
// them (stretched to the 64 x 64 square), also at twice that size. A .ppm or a 24-bit .bmp.
bool WriteContactSheet(const std::string& path, const std::vector<PlanetPictures>& planets);

}  // namespace planetgen
