/*
 * Converts text between code page 437 and Unicode, one character or a whole string at a time. One
 * table of the upper 128 characters serves both directions: directly by index towards Unicode, and
 * through a copy sorted by code point for the way back. ASCII is the same on both sides and
 * bypasses the tables. Converting from UTF-8 never fails: a character without a counterpart
 * becomes '?', and bytes that are not well-formed UTF-8 are passed through.
 */
#include "platform/nls/code_page.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace zyl::nls {

namespace {

// Code page 437, characters 0x80 to 0xFF.
constexpr std::u16string_view kUpperHalf =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// ByCodePoint and UnicodeOfCp437 index all 128 places, so a lost or extra character would break or
// shift the mapping.
static_assert(kUpperHalf.size() == 128);

using CodePoint = char32_t;

// The upper half sorted by code point, for the way back.
const std::array<std::pair<CodePoint, unsigned char>, 128>& ByCodePoint() {
  // Built and sorted once, at the first call; the initialization of a local static is thread-safe.
  static const auto table = [] {
    std::array<std::pair<CodePoint, unsigned char>, 128> sorted{};
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      sorted[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  return table;
}

}  // namespace

char32_t UnicodeOfCp437(unsigned char cp437) {
  return cp437 < 0x80 ? cp437 : kUpperHalf[cp437 - 0x80];
}

char Cp437OfUnicode(CodePoint c) {
  if (c < 0x80) return static_cast<char>(c);
  const auto& table = ByCodePoint();
  const auto found =
      std::lower_bound(table.begin(), table.end(), std::pair{c, '\0'},
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  return found != table.end() && found->first == c ? static_cast<char>(found->second) : '?';
}

// Three bytes are enough, since each table entry is a single UTF-16 unit. Byte 0x81 is U+00FC and
// becomes 0xC3 0xBC.
void AppendAsUtf8(std::string& out, unsigned char cp437) {
  const CodePoint c = UnicodeOfCp437(cp437);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

struct DecodedCharacter {
  char cp437;  // '?' for a character code page 437 cannot hold
  std::size_t length;
};

// The UTF-8 sequence at text[i] as a code page 437 byte; nullopt when no well-formed sequence
// starts there.
std::optional<DecodedCharacter> DecodeUtf8At(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  CodePoint c = 0;
  CodePoint smallest = 0;  // below it the sequence is overlong
  // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 lie beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(next)) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // The lead byte alone does not rule out everything: 0xE0 0x80 0x80 is overlong, 0xF4 0x90 0x80
  // 0x80 would be 0x110000, and surrogates are not characters.
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return DecodedCharacter{Cp437OfUnicode(c), length};
}

}  // namespace

// Runs of ASCII are copied whole.
void AppendCp437OfUtf8(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto upper = static_cast<std::size_t>(
        std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), IsAscii) -
        text.begin());
    out.append(text.substr(i, upper - i));
    if (upper == text.size()) return;
    const std::optional<DecodedCharacter> decoded = DecodeUtf8At(text, upper);
    // A malformed byte is kept as it is and only that one byte is skipped, so the next may still
    // start a sequence. 0xC3 0xBC becomes 0x81, and a lone 0x81 stays 0x81.
    out += decoded ? decoded->cp437 : text[upper];
    i = upper + (decoded ? decoded->length : 1);
  }
}

std::string Cp437FromUtf8(std::string_view text) {
  std::string out;
  // Each character yields one byte from one or more, so the result never outgrows the input.
  out.reserve(text.size());
  AppendCp437OfUtf8(out, text);
  return out;
}

}  // namespace zyl::nls
