// Inside the layer: the program's texts are code page 437; Qt and the profile's file speak
// Unicode. Free of Qt, so the profile reader can be fuzzed on its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zyl::nls {

// The character a code page 437 byte stands for, and the byte for a character ('?' for one code
// page 437 cannot hold).
char32_t UnicodeOfCp437(unsigned char cp437);
char Cp437OfUnicode(char32_t c);

// Appends the UTF-8 form of a code page 437 byte.
void AppendAsUtf8(std::string& out, unsigned char cp437);

// Appends a UTF-8 text in code page 437; bytes that are no UTF-8 are taken as they are.
void AppendCp437OfUtf8(std::string& out, std::string_view text);
// The same as a new text (a host path, say).
std::string Cp437FromUtf8(std::string_view text);

}  // namespace zyl::nls
