// Inside the layer: code page 437 where the program's texts meet Qt.
#pragma once

#include <string>
#include <string_view>

class QString;

namespace zyl::nls {

QString FromCp437(std::string_view text);
// Characters code page 437 cannot hold become '?'.
std::string ToCp437(const QString& text);

}  // namespace zyl::nls
