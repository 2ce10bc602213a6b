// Inside the layer: a bitmap file of the resources as a Qt image.
#pragma once

#include <QImage>

#include "platform/resources.h"

namespace zyl::gpi {

// Read by Qt's own BMP reader alone; a null image when the file cannot be read.
QImage ReadBitmapFile(const res::Binary& file);

}  // namespace zyl::gpi
