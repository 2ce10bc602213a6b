// Fonts by presentation-parameter text, code page 437, and the desktop's height.
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <array>
#include <charconv>
#include <string>
#include <unordered_map>

#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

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

// Code page 437, characters 0x80 to 0xFF.
constexpr std::u16string_view kUpperHalf =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(kUpperHalf.size() == 128);

const std::unordered_map<char16_t, char>& FromUnicode() {
  static const auto map = [] {
    std::unordered_map<char16_t, char> m;
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
      m.emplace(kUpperHalf[i], static_cast<char>(0x80 + i));
    }
    return m;
  }();
  return map;
}

}  // namespace

QFont FontFromName(std::string_view pointsDotFace) {
  int points = kDefaultPoints;
  std::string_view face = pointsDotFace;
  if (auto dot = pointsDotFace.find('.'); dot != std::string_view::npos) {
    std::from_chars(pointsDotFace.data(), pointsDotFace.data() + dot, points);
    face = pointsDotFace.substr(dot + 1);
  }
  QFont font;
  QStringList families{QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size()))};
  for (const auto& known : kFaces) {
    if (known.face == face) families = {known.primary, known.fallback};
  }
  font.setFamilies(families);
  font.setPointSize(points > 0 ? points : kDefaultPoints);
  return font;
}

QString FromCp437(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    result.append(byte < 0x80 ? QChar(byte) : QChar(kUpperHalf[byte - 0x80]));
  }
  return result;
}

std::string ToCp437(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      result.push_back(static_cast<char>(c.unicode()));
      continue;
    }
    auto it = FromUnicode().find(c.unicode());
    result.push_back(it == FromUnicode().end() ? '?' : it->second);
  }
  return result;
}

QPoint DesktopOrigin() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  const QRect area = screen->availableGeometry();
  return {area.left(), area.top() + area.height()};
}

}  // namespace zyl::win
