// planetgen <outdir>: draws the program's pictures into <outdir>/bmp and writes
// <outdir>/bitmaps.cpp. planetgen --contact-sheet <file.ppm|file.bmp>: a sheet of every planet.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "output.h"
#include "planets.h"

namespace {

// Stops at the first failure and returns 1, leaving the files already written in place. A
// directory that exists already is no error.
int WriteResources(const std::filesystem::path& outdir) {
  using planetgen::Resource;
  std::error_code error;
  std::filesystem::create_directories(outdir / "bmp", error);
  if (error) {
    std::fprintf(stderr, "planetgen: cannot make %s: %s\n", (outdir / "bmp").c_str(),
                 error.message().c_str());
    return 1;
  }
  // The files and the generated source both come from this one list, so the bytes compiled into
  // the program match the bitmaps on disk.
  const std::vector<Resource> resources = planetgen::DrawAllResources(planetgen::DrawPlanets());
  for (const Resource& r : resources) {
    const std::filesystem::path path = outdir / "bmp" / r.fileName;
    if (!planetgen::WriteFile(path.string(), r.bytes.data(), r.bytes.size())) {
      std::fprintf(stderr, "planetgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // The source is written last, after every bitmap has been saved.
  const std::string source = planetgen::ResourceSource(resources);
  const std::filesystem::path sourcePath = outdir / "bitmaps.cpp";
  if (!planetgen::WriteFile(sourcePath.string(), source.data(), source.size())) {
    std::fprintf(stderr, "planetgen: cannot write %s\n", sourcePath.c_str());
    return 1;
  }
  return 0;
}

int WriteSheet(const std::string& path) {
  // The path's ending picks the format: .ppm gives a PPM, anything else a BMP.
  if (!planetgen::WriteContactSheet(path, planetgen::DrawPlanets())) {
    std::fprintf(stderr, "planetgen: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The argument count is tested first, so argv[1] exists when it is read.
  if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) return WriteSheet(argv[2]);
  // Refusing a leading dash keeps a mistyped option, or --contact-sheet without its file, from
  // becoming an output directory; both end in the usage text and exit code 2.
  if (argc == 2 && argv[1][0] != '-') return WriteResources(argv[1]);
  std::fprintf(stderr,
               "usage: planetgen <outdir>\n"
               "       planetgen --contact-sheet <file.ppm|file.bmp>\n");
  return 2;
}
