#include "platform/prf/profile_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "platform/nls/code_page.h"

namespace zyl::prf {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFileHeader[] = {
    "# Zyloran profile: [application], then key=value. A line \"# key: data, 100 bytes\" just",
    "# before a key makes its value data of 100 bytes (the text, then NULs); \"# key: data\" makes",
    "# it data as written. \\xHH is a byte (capital hex digits), \\0 a NUL, \\\\ a backslash.",
};
constexpr std::string_view kDataMark = "data";
constexpr std::string_view kBytesMark = " bytes";
// The largest data block a "key:size=" line can ask for.
constexpr std::size_t kMaxSizedData = 65535;

bool IsPrintable(unsigned char c) { return c >= 0x20 && c < 0x7F; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only capital digits make an escape, so that a hand-typed C:\xBase stays as it is.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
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

// How the bytes that are not escapes read: as they are, or as UTF-8 text.
enum class Literals { kBytes, kUtf8 };

// Runs between escapes are copied whole; as UTF-8 text, a byte that starts no UTF-8 sequence is
// code page 437 already, as older files hold it.
std::string Unescape(std::string_view text, Literals literals) {
  std::string bytes;
  bytes.reserve(text.size());
  const auto appendRun = [&](std::string_view run) {
    if (literals == Literals::kUtf8) {
      nls::AppendCp437OfUtf8(bytes, run);
    } else {
      bytes.append(run);
    }
  };
  std::size_t runFrom = 0;
  for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
    const std::optional<Escape> escape = EscapeAt(text, i);
    if (!escape) {
      ++i;
      continue;
    }
    appendRun(text.substr(runFrom, i - runFrom));
    bytes += escape->byte;
    i += escape->length;
    runFrom = i;
  }
  appendRun(text.substr(runFrom));
  return bytes;
}

void AppendHex(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 0x0F];
}

// How one part of a line is written: which printable bytes must be escaped there (a key's "=",
// say), and whether bytes above 0x7F are written as UTF-8 text.
struct Form {
  bool (*special)(std::string_view bytes, std::size_t i);
  Literals literals;
};

bool WrittenAsEscape(std::string_view bytes, std::size_t i, const Form& form) {
  const auto c = static_cast<unsigned char>(bytes[i]);
  if (c == '\\') return false;
  if (c >= 0x80) return form.literals == Literals::kBytes;
  return !IsPrintable(c) || form.special(bytes, i);
}

// A backslash is doubled only where the reader would take it for the start of an escape, so a
// directory such as C:\OS2\SYSTEM stays as it was written by hand.
bool BackslashNeedsDoubling(std::string_view bytes, std::size_t i, const Form& form) {
  if (i + 1 >= bytes.size()) return false;
  const char next = bytes[i + 1];
  if (next == '\\' || next == '0' || WrittenAsEscape(bytes, i + 1, form)) return true;
  return next == 'x' && i + 3 < bytes.size() && HexValue(bytes[i + 2]) >= 0 &&
         HexValue(bytes[i + 3]) >= 0;
}

// Runs of bytes that stand for themselves are copied whole.
void AppendEscaped(std::string& out, std::string_view bytes, const Form& form) {
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c != '\\' && c < 0x80 && !WrittenAsEscape(bytes, i, form)) continue;
    out.append(bytes.substr(plainFrom, i - plainFrom));
    plainFrom = i + 1;
    if (c == '\0') {
      out += "\\0";
    } else if (c == '\\') {
      out += BackslashNeedsDoubling(bytes, i, form) ? "\\\\" : "\\";
    } else if (WrittenAsEscape(bytes, i, form)) {
      AppendHex(out, c);
    } else {
      nls::AppendAsUtf8(out, c);
    }
  }
  out.append(bytes.substr(plainFrom));
}

std::string Escaped(std::string_view bytes, const Form& form) {
  std::string out;
  AppendEscaped(out, bytes, form);
  return out;
}

bool AtEdge(std::string_view bytes, std::size_t i) { return i == 0 || i + 1 == bytes.size(); }

bool KeySpecial(std::string_view bytes, std::size_t i) {
  const char c = bytes[i];
  if (c == '=' || c == ':') return true;
  if (i == 0 && (c == '[' || c == '#' || c == ';')) return true;
  return AtEdge(bytes, i) && IsBlank(c);
}

bool ApplicationSpecial(std::string_view bytes, std::size_t i) {
  return bytes[i] == ']' || (AtEdge(bytes, i) && IsBlank(bytes[i]));
}

bool ValueSpecial(std::string_view bytes, std::size_t i) {
  return AtEdge(bytes, i) && IsBlank(bytes[i]);
}

constexpr Form kKeyForm{KeySpecial, Literals::kBytes};
constexpr Form kApplicationForm{ApplicationSpecial, Literals::kBytes};
constexpr Form kTextForm{ValueSpecial, Literals::kUtf8};
constexpr Form kDataForm{ValueSpecial, Literals::kBytes};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Data that is a text, its NUL and nothing but NULs after it, and how long that text is.
std::optional<std::size_t> ZeroFilledTextLength(std::string_view value) {
  const std::size_t nul = value.find('\0');
  if (nul == std::string_view::npos || nul + 1 == value.size()) return std::nullopt;
  if (value.find_first_not_of('\0', nul) != std::string_view::npos) return std::nullopt;
  return nul;
}

// How a value is written: its mark line (empty for a text) and its setting line. A text is a
// value that ends in its only NUL; data that is a text with NULs after it is marked with its
// size and written as the text; any other data is marked as data and written as it is. The key
// stays the key alone, so that other INI tools read the line as the program means it.
struct WrittenSetting {
  std::string mark;
  std::string line;
};

WrittenSetting SettingLines(std::string_view key, std::string_view value) {
  WrittenSetting written;
  const std::string escapedKey = Escaped(key, kKeyForm);
  written.line.reserve(escapedKey.size() + value.size() + 2);
  written.line = escapedKey + '=';
  const std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos && nul + 1 == value.size()) {
    AppendEscaped(written.line, value.substr(0, nul), kTextForm);
    return written;
  }
  written.mark = "# " + escapedKey + ": " + std::string(kDataMark);
  if (const std::optional<std::size_t> length = ZeroFilledTextLength(value)) {
    written.mark += ", " + std::to_string(value.size()) + std::string(kBytesMark);
    AppendEscaped(written.line, value.substr(0, *length), kDataForm);
  } else {
    AppendEscaped(written.line, value, kDataForm);
  }
  return written;
}

// What a mark line says of the key after it: data, and of what size (0: as written).
struct DataMark {
  std::string key;
  std::size_t size = 0;
};

std::optional<std::size_t> DecimalSize(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  std::size_t size = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    size = size * 10 + static_cast<std::size_t>(c - '0');
  }
  if (size == 0 || size > kMaxSizedData) return std::nullopt;
  return size;
}

// "# key: data" or "# key: data, 100 bytes"; nullopt for any other line.
std::optional<DataMark> ReadMarkLine(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  DataMark mark{Unescape(Trimmed(line.substr(0, colon)), Literals::kBytes), 0};
  std::string_view rest = Trimmed(line.substr(colon + 1));
  if (mark.key.empty() || !rest.starts_with(kDataMark)) return std::nullopt;
  rest.remove_prefix(kDataMark.size());
  if (rest.empty()) return mark;
  if (!rest.starts_with(',') || !rest.ends_with(kBytesMark)) return std::nullopt;
  rest.remove_prefix(1);
  rest.remove_suffix(kBytesMark.size());
  const std::optional<std::size_t> size = DecimalSize(Trimmed(rest));
  if (!size) return std::nullopt;
  mark.size = *size;
  return mark;
}

struct SettingText {
  std::string key;
  std::string value;
};

std::optional<std::string> SizedData(std::string_view text, std::size_t size) {
  std::string bytes = Unescape(text, Literals::kBytes);
  if (bytes.find('\0') != std::string::npos || bytes.size() >= size) return std::nullopt;
  bytes.resize(size, '\0');
  return bytes;
}

std::string TextValue(std::string_view text) {
  std::string value = Unescape(text, Literals::kUtf8);
  value.push_back('\0');
  return value;
}

// The value of a line under a mark: data of the marked size, or data as written; a value too
// long for its size reads as a text.
std::string MarkedValue(std::string_view text, const DataMark& mark) {
  if (mark.size == 0) return Unescape(text, Literals::kBytes);
  std::optional<std::string> data = SizedData(text, mark.size);
  return data ? std::move(*data) : TextValue(text);
}

// The size of the older "key:100=" form; nullopt for a size that cannot be.
std::optional<std::size_t> OlderSize(std::string_view digits) {
  if (digits.empty()) return std::size_t{0};
  const std::size_t nonZero = digits.find_first_not_of('0');
  if (nonZero == std::string_view::npos || digits.size() - nonZero > 5) return std::nullopt;
  return DecimalSize(digits.substr(nonZero));
}

// "key:100=text" and "key:=data", as files of earlier versions wrote data: the position of the
// "=" after the digits, or npos when the ":" at `colon` is the line's delimiter.
std::size_t OlderDataEquals(std::string_view line, std::size_t colon) {
  std::size_t i = colon + 1;
  while (i < line.size() && IsDigit(line[i])) ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i < line.size() && line[i] == '=' ? i : std::string_view::npos;
}

// "key=value", "key = value" and "key: value" alike, as INI tools write them; a mark line
// before it (or the older form) makes the value data.
std::optional<SettingText> ReadSettingLine(std::string_view line, const DataMark* mark) {
  const std::size_t delimiter = line.find_first_of("=:");
  if (delimiter == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trimmed(line.substr(0, delimiter));
  std::string_view text = Trimmed(line.substr(delimiter + 1));
  std::optional<std::string> value;
  const std::size_t olderEquals =
      line[delimiter] == ':' ? OlderDataEquals(line, delimiter) : std::string_view::npos;
  if (olderEquals != std::string_view::npos) {
    const std::optional<std::size_t> size =
        OlderSize(Trimmed(line.substr(delimiter + 1, olderEquals - delimiter - 1)));
    text = Trimmed(line.substr(olderEquals + 1));
    if (!size) return std::nullopt;
    value = *size == 0 ? Unescape(text, Literals::kBytes) : SizedData(text, *size);
  } else if (mark != nullptr) {
    value = MarkedValue(text, *mark);
  } else {
    value = TextValue(text);
  }
  if (key.empty() || !value) return std::nullopt;
  return SettingText{Unescape(key, Literals::kBytes), std::move(*value)};
}

// The application a "[name]" line opens, up to its "]" (without one, the rest of the line);
// nullopt for a line that is no header. An empty name reads as no application: its keys are kept
// as lines the store does not read.
std::optional<std::string> ReadHeaderLine(std::string_view line) {
  line = Trimmed(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::string_view name = line.substr(1, line.find(']') - 1);
  return Unescape(Trimmed(name), Literals::kBytes);
}

// A key as it is looked up: ASCII letters in lower case.
std::string Folded(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool IsCommentOrBlank(std::string_view line) {
  line = Trimmed(line);
  return line.empty() || line.front() == '#' || line.front() == ';';
}

}  // namespace

const std::string* ProfileStore::Find(std::string_view app, std::string_view key) const {
  const auto application = applications_.find(std::string(app));
  if (application == applications_.end()) return nullptr;
  const auto found = application->second.keys.find(Folded(key));
  return found == application->second.keys.end() ? nullptr : &found->second.value;
}

// The lines from `position` on moved one down to make room for a new one there.
void ProfileStore::ShiftLinesFrom(std::size_t position) {
  for (auto& [name, application] : applications_) {
    if (application.lastLine >= position) ++application.lastLine;
    for (auto& [key, stored] : application.keys) {
      if (stored.line >= position) ++stored.line;
    }
  }
}

void ProfileStore::Reindex() {
  for (auto& [name, application] : applications_) {
    application.lastLine = 0;
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == LineKind::kForeign) continue;
    Application& application = applications_[line.app];
    application.lastLine = i;
    if (line.kind == LineKind::kSetting) application.keys[Folded(line.key)].line = i;
  }
}

// A new line takes the line break of the line before it; that line gets one if it had none.
void ProfileStore::InsertLine(std::size_t position, Line line) {
  if (position > 0) {
    Line& before = lines_[position - 1];
    if (!before.terminated) {
      // Its own last "\r" stays its own only before a "\r\n".
      before.crlf = before.crlf || before.text.ends_with('\r');
      before.terminated = true;
    }
    line.crlf = before.crlf;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
}

void ProfileStore::AppendApplication(std::string_view app) {
  if (lines_.empty()) {
    for (const std::string_view comment : kFileHeader) {
      InsertLine(lines_.size(),
                 Line{LineKind::kForeign, std::string(comment), false, true, {}, {}, {}, false});
    }
  }
  InsertLine(lines_.size(), Line{LineKind::kHeader,
                                 '[' + Escaped(app, kApplicationForm) + ']',
                                 false,
                                 true,
                                 std::string(app),
                                 {},
                                 {},
                                 false});
  applications_[std::string(app)].lastLine = lines_.size() - 1;
}

void ProfileStore::WriteSetting(Line& line, std::string_view key, std::string_view value) {
  WrittenSetting written = SettingLines(key, value);
  line.text = std::move(written.line);
  line.key = key;
  line.mark = std::move(written.mark);
  line.markCrlf = line.crlf;
}

void ProfileStore::Set(std::string_view app, std::string_view key, std::string value) {
  if (app.empty() || key.empty()) return;
  std::string appName(app);
  auto application = applications_.find(appName);
  if (application == applications_.end()) {
    AppendApplication(app);
    application = applications_.find(appName);
  }
  std::string keyName = Folded(key);
  const auto found = application->second.keys.find(keyName);
  if (found != application->second.keys.end()) {
    WriteSetting(lines_[found->second.line], key, value);
    found->second.value = std::move(value);
    return;
  }
  const std::size_t position = application->second.lastLine + 1;
  InsertLine(position,
             Line{LineKind::kSetting, {}, false, true, std::move(appName), {}, {}, false});
  WriteSetting(lines_[position], key, value);
  ShiftLinesFrom(position);
  application->second.lastLine = position;
  application->second.keys.emplace(std::move(keyName), Stored{std::move(value), position});
}

void ProfileStore::Erase(std::string_view app, std::string_view key) {
  const std::string keyName = Folded(key);
  const auto application = applications_.find(std::string(app));
  if (application == applications_.end() || application->second.keys.erase(keyName) == 0) {
    return;
  }
  std::erase_if(lines_, [&](const Line& line) {
    return line.kind == LineKind::kSetting && line.app == app && Folded(line.key) == keyName;
  });
  SeparateStrayMarks();
  Reindex();
}

// A line that a removal brought where it would read otherwise gets a blank line before it: a
// comment in the form of a mark right before a key it names, which would read as its mark, and
// a line beginning with a byte-order mark at the start of the file.
void ProfileStore::SeparateStrayMarks() {
  if (byteOrderMark_.empty() && !lines_.empty() && lines_[0].text.starts_with(kByteOrderMark)) {
    lines_.insert(lines_.begin(), Line{LineKind::kForeign, {}, false, true, {}, {}, {}, false});
  }
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    const Line& before = lines_[i - 1];
    const Line& line = lines_[i];
    if (line.kind != LineKind::kSetting || !line.mark.empty() ||
        before.kind != LineKind::kForeign || !before.terminated) {
      continue;
    }
    const std::optional<DataMark> mark = ReadMarkLine(before.text);
    if (!mark || Folded(mark->key) != Folded(line.key)) continue;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                  Line{LineKind::kForeign, {}, before.crlf, true, {}, {}, {}, false});
  }
}

void ProfileStore::EraseApplication(std::string_view app) {
  if (applications_.erase(std::string(app)) == 0) return;
  std::erase_if(
      lines_, [&](const Line& line) { return line.kind != LineKind::kForeign && line.app == app; });
  SeparateStrayMarks();
  Reindex();
}

std::string ProfileStore::Serialize() const {
  std::size_t size = byteOrderMark_.size();
  for (const Line& line : lines_) size += line.mark.size() + line.text.size() + 4;
  std::string text;
  text.reserve(size);
  text += byteOrderMark_;
  for (const Line& line : lines_) {
    if (!line.mark.empty()) {
      text += line.mark;
      text += line.markCrlf ? "\r\n" : "\n";
    }
    text += line.text;
    if (line.terminated) text += line.crlf ? "\r\n" : "\n";
  }
  return text;
}

// What a line holds, under the application of the header before it; the line goes next into
// the store.
void ProfileStore::ReadLine(Line& line, std::string& application) {
  if (IsCommentOrBlank(line.text)) return;
  if (std::optional<std::string> header = ReadHeaderLine(line.text)) {
    application = std::move(*header);
    if (application.empty()) return;
    line.kind = LineKind::kHeader;
    line.app = application;
    applications_[application].lastLine = lines_.size();
    return;
  }
  // A mark just before the line belongs to it when it names its key.
  std::optional<DataMark> mark;
  if (!lines_.empty() && lines_.back().kind == LineKind::kForeign && lines_.back().terminated) {
    mark = ReadMarkLine(lines_.back().text);
  }
  std::optional<SettingText> setting = ReadSettingLine(line.text, mark ? &*mark : nullptr);
  if (!setting || application.empty()) return;
  if (mark && Folded(mark->key) != Folded(setting->key)) {
    mark.reset();
    setting = ReadSettingLine(line.text, nullptr);
  }
  if (mark) {
    line.mark = std::move(lines_.back().text);
    line.markCrlf = lines_.back().crlf;
    lines_.pop_back();
  }
  line.kind = LineKind::kSetting;
  line.app = application;
  line.key = setting->key;
  Application& owner = applications_[application];
  owner.lastLine = lines_.size();
  owner.keys.insert_or_assign(Folded(setting->key),
                              Stored{std::move(setting->value), lines_.size()});
}

ProfileStore ProfileStore::Parse(std::string_view text) {
  ProfileStore store;
  if (text.starts_with(kByteOrderMark)) {
    store.byteOrderMark_ = kByteOrderMark;
    text.remove_prefix(kByteOrderMark.size());
  }
  std::string application;
  store.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    Line line;
    line.terminated = end < text.size();
    std::string_view content = text.substr(0, end);
    line.crlf = line.terminated && content.ends_with('\r');
    if (line.crlf) content.remove_suffix(1);
    line.text = content;
    text.remove_prefix(std::min(end + 1, text.size()));

    store.ReadLine(line, application);
    store.lines_.push_back(std::move(line));
  }
  return store;
}

std::vector<ProfileStore::Setting> ProfileStore::Settings() const {
  std::vector<Setting> settings;
  settings.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind != LineKind::kSetting) continue;
    const Stored& stored = applications_.at(line.app).keys.at(Folded(line.key));
    if (stored.line == i) settings.push_back(Setting{line.app, line.key, stored.value});
  }
  return settings;
}

std::vector<std::string_view> ProfileStore::ForeignLines() const {
  std::vector<std::string_view> foreign;
  foreign.reserve(lines_.size());
  for (const Line& line : lines_) {
    if (line.kind != LineKind::kSetting) foreign.push_back(line.text);
  }
  return foreign;
}

bool ProfileStore::operator==(const ProfileStore& other) const {
  const auto holdsAllOf = [](const ProfileStore& a, const ProfileStore& b) {
    return std::all_of(a.applications_.begin(), a.applications_.end(), [&](const auto& entry) {
      const auto& [name, application] = entry;
      const auto found = b.applications_.find(name);
      if (found == b.applications_.end()) return application.keys.empty();
      return application.keys == found->second.keys;
    });
  };
  return holdsAllOf(*this, other) && holdsAllOf(other, *this);
}

void Apply(ProfileStore& store, const Change& change) {
  switch (change.kind) {
    case Change::Kind::kSet:
      store.Set(change.app, change.key, change.value);
      break;
    case Change::Kind::kEraseKey:
      store.Erase(change.app, change.key);
      break;
    case Change::Kind::kEraseApplication:
      store.EraseApplication(change.app);
      break;
  }
}

ProfileStore MergedInto(std::string_view onDisk, const std::vector<Change>& changes) {
  ProfileStore merged = ProfileStore::Parse(onDisk);
  for (const Change& change : changes) Apply(merged, change);
  return merged;
}

std::string_view TextOf(std::string_view value) { return value.substr(0, value.find('\0')); }

LONG LeadingNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::size_t i = std::min(text.find_first_not_of(kBlanks), text.size());
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<LONG>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  const std::int64_t number = negative ? -magnitude : magnitude;
  return static_cast<LONG>(std::clamp<std::int64_t>(number, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

}  // namespace zyl::prf
