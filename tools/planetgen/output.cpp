#include "output.h"

#include <cstdio>
#include <sstream>

#include "core/ids.h"
#include "sprites.h"

namespace planetgen {

std::vector<Resource> DrawAllResources(const std::vector<PlanetPictures>& planets) {
  std::vector<Resource> resources;
  auto add = [&](ResourceKind kind, int id, std::string fileName, const IndexedBitmap& bitmap) {
    resources.push_back({kind, id, std::move(fileName), EncodeBmp(bitmap)});
  };
  for (const PlanetPictures& p : planets) {
    for (int f = 1; f <= 3; ++f) {
      const auto id = static_cast<int>(FrameBitmapId(p.planet, f));
      add(ResourceKind::Bitmap, id, "bitmap-" + std::to_string(id) + ".bmp", p.frames[f - 1]);
    }
  }
  for (const PlanetPictures& p : planets) {
    const auto id = static_cast<int>(ThumbnailId(p.planet));
    add(ResourceKind::Bitmap, id, "bitmap-" + std::to_string(id) + ".bmp", p.thumbnail);
  }
  for (int i = 0; i < kStarFields; ++i) {
    const int id = kFirstStarField + i;
    add(ResourceKind::Bitmap, id, "bitmap-" + std::to_string(id) + ".bmp", DrawStarField(i));
  }
  for (int i = 0; i < kPointers; ++i) {
    const int id = kFirstPointer + i;
    add(ResourceKind::Pointer, id, "pointer-" + std::to_string(id) + ".bmp", DrawPointer(i));
  }
  add(ResourceKind::Icon, kAlarmIcon, "icon-12005-32.bmp", DrawAlarmIcon());
  for (const int size : kProgramIconSizes) {
    add(ResourceKind::Icon, kProgramIcon, "icon-5555-" + std::to_string(size) + ".bmp",
        DrawProgramIcon(size));
  }
  return resources;
}

namespace {

std::string ArrayName(const Resource& r, int serial) {
  static constexpr const char* kPrefix[] = {"kBitmap", "kPointer", "kIconImage"};
  return std::string(kPrefix[static_cast<int>(r.kind)]) + std::to_string(r.id) + "_" +
         std::to_string(serial);
}

void WriteBytes(std::ostringstream& out, const std::string& name,
                const std::vector<std::uint8_t>& bytes) {
  out << "const unsigned char " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n    ";
    out << static_cast<int>(bytes[i]) << ",";
  }
  out << "\n};\n";
}

void WriteTable(std::ostringstream& out, const char* name, const std::vector<Resource>& resources,
                const std::vector<std::string>& names, ResourceKind kind, int iconId = 0) {
  out << "const Binary " << name << "[] = {\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    if (r.kind != kind || (iconId != 0 && r.id != iconId)) continue;
    out << "    {" << r.id << ", " << names[i] << ", sizeof " << names[i] << "},\n";
  }
  out << "};\n";
}

}  // namespace

std::string ResourceSource(const std::vector<Resource>& resources) {
  std::ostringstream out;
  out << "// The program's pictures, drawn by planetgen. Do not edit: rebuild instead.\n"
         "#include <algorithm>\n#include <span>\n\n#include \"platform/resources.h\"\n\n"
         "namespace zyl::res {\n\nnamespace {\n\n";
  std::vector<std::string> names;
  for (std::size_t i = 0; i < resources.size(); ++i) {
    names.push_back(ArrayName(resources[i], static_cast<int>(i)));
    WriteBytes(out, names.back(), resources[i].bytes);
  }
  out << "\n";
  WriteTable(out, "kBitmaps", resources, names, ResourceKind::Bitmap);
  WriteTable(out, "kPointers", resources, names, ResourceKind::Pointer);
  WriteTable(out, "kAlarmIconImages", resources, names, ResourceKind::Icon, kAlarmIcon);
  WriteTable(out, "kProgramIconImages", resources, names, ResourceKind::Icon, kProgramIcon);
  out << "\nstruct Icon {\n  ULONG id;\n  std::span<const Binary> images;\n};\n"
         "const Icon kIcons[] = {{"
      << kAlarmIcon << ", kAlarmIconImages}, {" << kProgramIcon
      << ", kProgramIconImages}};\n\n"
         "const Binary* FindIn(std::span<const Binary> table, ULONG id) {\n"
         "  const auto it = std::find_if(table.begin(), table.end(),\n"
         "                               [id](const Binary& b) { return b.id == id; });\n"
         "  return it == table.end() ? nullptr : &*it;\n}\n\n"
         "}  // namespace\n\n"
         "const Binary* FindBitmap(ULONG id) { return FindIn(kBitmaps, id); }\n\n"
         "const Binary* FindPointer(ULONG id) { return FindIn(kPointers, id); }\n\n"
         "std::span<const Binary> FindIconImages(ULONG id) {\n"
         "  for (const Icon& icon : kIcons) {\n"
         "    if (icon.id == id) return icon.images;\n  }\n  return {};\n}\n\n"
         "}  // namespace zyl::res\n";
  return out.str();
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

namespace {

constexpr int kSheetScale = 2;
constexpr int kSquare = 64;  // the window's planet square
constexpr int kGap = 6;
constexpr int kColumns = 3;
constexpr int kCellWidth = (32 + 3 * kSquare) * kSheetScale + 4 * kGap;
constexpr int kCellHeight = kSquare * kSheetScale + 2 * kGap;

struct Sheet {
  int width, height;
  std::vector<std::uint8_t> rgb;
  void Put(int x, int y, Rgb8 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
};

// Nearest-neighbour, `scale` sheet pixels a bitmap pixel.
void Paste(Sheet& sheet, const IndexedBitmap& bitmap, int left, int top, int scale) {
  for (int y = 0; y < bitmap.height * scale; ++y) {
    for (int x = 0; x < bitmap.width * scale; ++x) {
      sheet.Put(left + x, top + y, bitmap.ColourAt(x / scale, y / scale));
    }
  }
}

// Digits 3 x 5, a row of bits each, to label the cells.
constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                       0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

void Label(Sheet& sheet, int number, int left, int top) {
  const std::string text = std::to_string(number);
  for (std::size_t d = 0; d < text.size(); ++d) {
    const std::uint16_t glyph = kDigits[text[d] - '0'];
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (glyph >> (14 - row * 3 - col) & 1) {
          for (int s = 0; s < 4; ++s) {
            sheet.Put(left + static_cast<int>(d) * 8 + col * 2 + s % 2, top + row * 2 + s / 2,
                      {200, 200, 210});
          }
        }
      }
    }
  }
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<PlanetPictures>& planets) {
  const int rows = (static_cast<int>(planets.size()) + kColumns - 1) / kColumns;
  Sheet sheet{kCellWidth * kColumns, kCellHeight * rows, {}};
  sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 48);
  for (std::size_t i = 0; i < planets.size(); ++i) {
    const PlanetPictures& p = planets[i];
    const int left = static_cast<int>(i % kColumns) * kCellWidth + kGap;
    const int top = static_cast<int>(i / kColumns) * kCellHeight + kGap;
    Paste(sheet, p.thumbnail, left, top, kSheetScale);
    Label(sheet, p.planet, left + 2, top + 32 * kSheetScale + 6);
    for (int f = 0; f < 3; ++f) {
      const IndexedBitmap& frame = p.frames[f];
      const int scale = kSquare / frame.width * kSheetScale;
      Paste(sheet, frame, left + 32 * kSheetScale + kGap + f * (kSquare * kSheetScale + kGap), top,
            scale);
    }
  }
  const bool ppm = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppm") == 0;
  std::vector<std::uint8_t> out;
  if (ppm) {
    const std::string header =
        "P6\n" + std::to_string(sheet.width) + " " + std::to_string(sheet.height) + "\n255\n";
    out.assign(header.begin(), header.end());
    out.insert(out.end(), sheet.rgb.begin(), sheet.rgb.end());
  } else {
    const std::uint32_t rowBytes = (sheet.width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = rowBytes * sheet.height;
    auto put32 = [&out](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out = {'B', 'M'};
    put32(54 + imageSize), put32(0), put32(54), put32(40);
    put32(sheet.width), put32(sheet.height), put32(1 | 24 << 16), put32(0), put32(imageSize);
    put32(2835), put32(2835), put32(0), put32(0);
    for (int y = sheet.height - 1; y >= 0; --y) {
      for (int x = 0; x < sheet.width; ++x) {
        const std::uint8_t* c = &sheet.rgb[(static_cast<std::size_t>(y) * sheet.width + x) * 3];
        out.push_back(c[2]), out.push_back(c[1]), out.push_back(c[0]);
      }
      for (std::uint32_t pad = sheet.width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
  }
  return WriteFile(path, out.data(), out.size());
}

}  // namespace planetgen
