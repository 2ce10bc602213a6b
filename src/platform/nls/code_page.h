// Inside the layer: the program's texts are code page 437; Qt and the profile's file speak
// Unicode. Free of Qt, so the profile reader can be fuzzed on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zyl::nls {

// The character a code page 437 byte stands for, and the byte for a character ('?' for one code
// page 437 cannot hold).
char32_t UnicodeOfCp437(unsigned char cp437);
char Cp437OfUnicode(char32_t c);

// Appends the UTF-8 form of a code page 437 byte.
void AppendAsUtf8(std::string& out, unsigned char cp437);

struct DecodedCharacter {
  char cp437;  // '?' for a character code page 437 cannot hold
  std::size_t length;
};
// The UTF-8 sequence at text[i] as a code page 437 byte; nullopt when no well-formed sequence
// starts there.
std::optional<DecodedCharacter> DecodeUtf8At(std::string_view text, std::size_t i);

// A UTF-8 text (a host path, say) in code page 437; bytes that are no UTF-8 are taken as they are.
std::string Cp437FromUtf8(std::string_view text);

}  // namespace zyl::nls
