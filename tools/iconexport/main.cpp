// Writes the program icon's images as PNG files for the desktop's icon theme:
// iconexport <dir> makes <dir>/<size>x<size>/apps/zyloran.png for each image of icon 5555.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "core/ids.h"
#include "platform/resources.h"

namespace {

constexpr ULONG kProgramIcon = ID_FRAME_RESOURCES;
// The value reads 0xAARRGGBB, and the alpha byte takes part in the comparison, so a pixel matches
// only when it is fully opaque.
constexpr QRgb kTransparentKey = 0xFFFF00FF;

QImage WithTransparency(const QImage& bitmap) {
  // The conversion has to come first: on an indexed image setPixel would take a palette index
  // instead of a colour, and could not store this transparent value.
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == kTransparentKey) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: iconexport <directory>\n");
    return 2;
  }
  const auto images = zyl::res::FindIconImages(kProgramIcon);
  if (images.empty()) {
    std::fprintf(stderr, "iconexport: the program has no icon %u\n", kProgramIcon);
    return 1;
  }
  for (const auto& binary : images) {
    const QImage bitmap = QImage::fromData(binary.data, static_cast<int>(binary.size), "BMP");
    if (bitmap.isNull()) return 1;
    const QString size = QString::number(bitmap.width());
    // The width alone names the folder, so an image 32 pixels wide lands in 32x32/apps, and a
    // second image of that width would replace the first.
    const QString dir = QString::fromLocal8Bit(argv[1]) + "/" + size + "x" + size + "/apps";
    QDir().mkpath(dir);
    if (!WithTransparency(bitmap).save(dir + "/zyloran.png", "PNG")) return 1;
  }
  return 0;
}
