#include "platform/prf/profile_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace zyl::prf {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kHeader =
    "# Zyloran profile: [application], then key=text or key:=data.\n"
    "# \\xHH is a byte that is not printable, \\0 a NUL, \\\\ a backslash.\n";

bool IsPrintable(unsigned char c) { return c >= 0x20 && c < 0x7F; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a backslash at text[i] stands for, and how many characters it takes; nullopt when it
// starts no escape and so stands for itself.
struct Escape {
  char byte;
  std::size_t length;
};
std::optional<Escape> EscapeAt(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size()) return std::nullopt;
  const char next = text[i + 1];
  if (next == '\\') return Escape{'\\', 2};
  if (next == '0') return Escape{'\0', 2};
  if (next == 'x' && i + 3 < text.size()) {
    const int high = HexValue(text[i + 2]);
    const int low = HexValue(text[i + 3]);
    if (high >= 0 && low >= 0) return Escape{static_cast<char>(high * 16 + low), 4};
  }
  return std::nullopt;
}

std::string Unescape(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<Escape> escape = text[i] == '\\' ? EscapeAt(text, i) : std::nullopt;
    if (escape) {
      bytes += escape->byte;
      i += escape->length;
    } else {
      bytes += text[i++];
    }
  }
  return bytes;
}

void AppendHex(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 0x0F];
}

// Whether the byte at i is written as an escape although printable (a key's "=", say).
using SpecialRule = bool (*)(std::string_view bytes, std::size_t i);

bool WrittenAsEscape(std::string_view bytes, std::size_t i, SpecialRule special) {
  const auto c = static_cast<unsigned char>(bytes[i]);
  return c == '\\' || !IsPrintable(c) || special(bytes, i);
}

// A backslash is doubled only where the reader would take it for the start of an escape, so a
// directory such as C:\OS2\SYSTEM stays as it was written by hand.
bool BackslashNeedsDoubling(std::string_view bytes, std::size_t i, SpecialRule special) {
  if (i + 1 >= bytes.size()) return false;
  const char next = bytes[i + 1];
  return next == '0' || next == 'x' || WrittenAsEscape(bytes, i + 1, special);
}

std::string Escaped(std::string_view bytes, SpecialRule special) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\0') {
      out += "\\0";
    } else if (c == '\\') {
      out += BackslashNeedsDoubling(bytes, i, special) ? "\\\\" : "\\";
    } else if (WrittenAsEscape(bytes, i, special)) {
      AppendHex(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool AtEdge(std::string_view bytes, std::size_t i) { return i == 0 || i + 1 == bytes.size(); }

std::string EscapedKey(std::string_view key) {
  return Escaped(key, [](std::string_view bytes, std::size_t i) {
    const char c = bytes[i];
    if (c == '=' || c == ':') return true;
    if (i == 0 && (c == '[' || c == '#' || c == ';')) return true;
    return AtEdge(bytes, i) && IsBlank(c);
  });
}

std::string EscapedApplication(std::string_view app) {
  return Escaped(app, [](std::string_view bytes, std::size_t i) {
    return bytes[i] == ']' || (AtEdge(bytes, i) && IsBlank(bytes[i]));
  });
}

std::string EscapedValue(std::string_view value) {
  return Escaped(value, [](std::string_view, std::size_t) { return false; });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

struct KeyLine {
  std::string key;
  std::string value;
};

std::optional<KeyLine> ReadKeyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view key = line.substr(0, equals);
  const bool data = !key.empty() && key.back() == ':';
  if (data) key.remove_suffix(1);
  key = Trimmed(key);
  if (key.empty()) return std::nullopt;
  std::string value = Unescape(line.substr(equals + 1));
  if (!data) value += '\0';
  return KeyLine{Unescape(key), std::move(value)};
}

// The application a "[name]" line opens; an empty optional for a line that is no header, an
// empty name for a header that cannot be read (its keys are then skipped).
std::optional<std::string> ReadHeaderLine(std::string_view line) {
  line = Trimmed(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  if (line.size() < 2 || line.back() != ']') return std::string();
  return Unescape(Trimmed(line.substr(1, line.size() - 2)));
}

bool IsCommentOrBlank(std::string_view line) {
  line = Trimmed(line);
  return line.empty() || line.front() == '#' || line.front() == ';';
}

// Positions after an erase: everything behind it moved one place up.
template <typename Item, typename NameOf>
void Reindex(const std::vector<Item>& items,
             std::unordered_map<std::string, std::size_t>& positions, NameOf nameOf) {
  positions.clear();
  for (std::size_t i = 0; i < items.size(); ++i) positions.emplace(nameOf(items[i]), i);
}

}  // namespace

const ProfileStore::Application* ProfileStore::FindApplication(std::string_view app) const {
  const auto found = applicationPositions_.find(std::string(app));
  return found == applicationPositions_.end() ? nullptr : &applications_[found->second];
}

ProfileStore::Application* ProfileStore::FindApplication(std::string_view app) {
  return const_cast<Application*>(std::as_const(*this).FindApplication(app));
}

const std::string* ProfileStore::Find(std::string_view app, std::string_view key) const {
  const Application* application = FindApplication(app);
  if (application == nullptr) return nullptr;
  const auto found = application->positions.find(std::string(key));
  return found == application->positions.end() ? nullptr
                                               : &application->entries[found->second].value;
}

void ProfileStore::Set(std::string_view app, std::string_view key, std::string value) {
  if (app.empty() || key.empty()) return;
  Application* application = FindApplication(app);
  if (application == nullptr) {
    applicationPositions_.emplace(std::string(app), applications_.size());
    applications_.push_back(Application{std::string(app), {}, {}});
    application = &applications_.back();
  }
  const auto [position, added] =
      application->positions.try_emplace(std::string(key), application->entries.size());
  if (added) {
    application->entries.push_back(Entry{std::string(key), std::move(value)});
  } else {
    application->entries[position->second].value = std::move(value);
  }
}

void ProfileStore::Erase(std::string_view app, std::string_view key) {
  Application* application = FindApplication(app);
  if (application == nullptr) return;
  const auto found = application->positions.find(std::string(key));
  if (found == application->positions.end()) return;
  application->entries.erase(application->entries.begin() +
                             static_cast<std::ptrdiff_t>(found->second));
  Reindex(application->entries, application->positions, [](const Entry& e) { return e.key; });
  if (application->entries.empty()) EraseApplication(app);
}

void ProfileStore::EraseApplication(std::string_view app) {
  const auto found = applicationPositions_.find(std::string(app));
  if (found == applicationPositions_.end()) return;
  applications_.erase(applications_.begin() + static_cast<std::ptrdiff_t>(found->second));
  Reindex(applications_, applicationPositions_, [](const Application& a) { return a.name; });
}

std::string ProfileStore::Serialize() const {
  std::string text(kHeader);
  for (const Application& application : applications_) {
    text += '[' + EscapedApplication(application.name) + "]\n";
    for (const Entry& entry : application.entries) {
      const bool endsInNul = !entry.value.empty() && entry.value.back() == '\0';
      const std::string_view shown =
          endsInNul ? std::string_view(entry.value).substr(0, entry.value.size() - 1)
                    : std::string_view(entry.value);
      text += EscapedKey(entry.key) + (endsInNul ? "=" : ":=") + EscapedValue(shown) + '\n';
    }
  }
  return text;
}

ProfileStore ProfileStore::Parse(std::string_view text) {
  ProfileStore store;
  std::string application;
  for (std::string_view line : LinesOf(text)) {
    if (IsCommentOrBlank(line)) continue;
    if (std::optional<std::string> header = ReadHeaderLine(line)) {
      application = std::move(*header);
    } else if (std::optional<KeyLine> keyLine = ReadKeyLine(line)) {
      store.Set(application, keyLine->key, std::move(keyLine->value));
    }
  }
  return store;
}

std::string_view TextOf(std::string_view value) { return value.substr(0, value.find('\0')); }

LONG LeadingNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::size_t i = std::min(text.find_first_not_of(kBlanks), text.size());
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<LONG>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  const std::int64_t number = negative ? -magnitude : magnitude;
  return static_cast<LONG>(std::clamp<std::int64_t>(number, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

}  // namespace zyl::prf
