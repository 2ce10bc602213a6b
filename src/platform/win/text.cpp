// Fonts by presentation-parameter text and the desktop's height.
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <array>
#include <charconv>
#include <string>

#include "platform/win/desktop.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

// Turns "points.face" text into a Qt font, converts between code page 437 and QString, and finds
// the desktop's lower-left corner. The face table maps old face names to a preferred family and a
// fallback; other names go to Qt unchanged.
struct FaceFamilies {
  std::string_view face;
  const char* primary;
  const char* fallback;
};

constexpr std::array kFaces{
    FaceFamilies{"Tms Rmn", "DejaVu Serif", "Liberation Serif"},
    FaceFamilies{"Helv", "DejaVu Sans", "Liberation Sans"},
    FaceFamilies{"System Proportional", "DejaVu Sans", "Liberation Sans"},
};
constexpr int kDefaultPoints = 10;

}  // namespace

QFont FontFromName(std::string_view pointsDotFace) {
  int points = kDefaultPoints;
  std::string_view face = pointsDotFace;
  if (auto dot = pointsDotFace.find('.'); dot != std::string_view::npos) {
    // Without leading digits points keeps its default: "10.Helv" and "x.Helv" both give 10 points.
    std::from_chars(pointsDotFace.data(), pointsDotFace.data() + dot, points);
    face = pointsDotFace.substr(dot + 1);
  }
  QFont font;
  QStringList families{QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size()))};
  for (const auto& known : kFaces) {
    if (known.face == face) families = {known.primary, known.fallback};
  }
  font.setFamilies(families);
  // Qt takes only sizes above zero, so "0.Helv" also gets the default.
  font.setPointSize(points > 0 ? points : kDefaultPoints);
  return font;
}

QPoint DesktopOrigin() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  const QRect area = WorkArea(screen);
  return {area.left(), area.top() + area.height()};
}

}  // namespace zyl::win
