#include "platform/nls/qt_text.h"

#include <QString>

#include "platform/nls/code_page.h"

namespace zyl::nls {

QString FromCp437(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) {
    const char32_t character = UnicodeOfCp437(static_cast<unsigned char>(c));
    result.append(QChar(static_cast<char16_t>(character)));
  }
  return result;
}

std::string ToCp437(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) result.push_back(Cp437OfUnicode(c.unicode()));
  return result;
}

}  // namespace zyl::nls
