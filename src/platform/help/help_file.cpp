/*
 * Finds a help file in a list of directories, reads it whole and splits it into numbered panels
 * with a title and a text. LoadHelpFile joins these steps and stops at the first that fails;
 * DescribeLoadFailure turns the outcome into a message. The parser goes line by line: a directive
 * line ends the panel before it and may open the next. A faulty directive is noted with its line
 * number and parsing goes on, while a panel with unusable content is kept and carries its own
 * problem text.
 */
#include "platform/help/help_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zyl::help {
namespace {

constexpr std::string_view kDirectiveMark = "::";
constexpr std::string_view kPanelDirective = "panel";
constexpr std::string_view kUsingHelpDirective = "usinghelp";
constexpr std::string_view kPanelLinkStart = "(panel:";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns go too, so lines ending in CR LF read like those ending in LF. The result is a
// view into the caller's text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Splits off the first word of `text`; `text` keeps the rest, without leading blanks.
std::string_view TakeWord(std::string_view& text) {
  text = Trim(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text = Trim(text.substr(end));
  return word;
}

// Five digits at most keep the value within unsigned, so the conversion cannot overflow and its
// result needs no check. "00012" gives 12; "0", "+5", "65536" and the six digits "000012" are
// refused.
std::optional<USHORT> ParsePanelNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  unsigned value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (value == 0 || value > 0xFFFFU) return std::nullopt;
  return static_cast<USHORT>(value);
}

// Drops blank lines before the text but keeps the indentation of its first line: "\n  \n
// Text\n\n" becomes "  Text".
std::string_view BodyOf(std::string_view lines) {
  std::size_t first = 0;
  while (first < lines.size()) {
    std::size_t end = lines.find('\n', first);
    if (end == std::string_view::npos) end = lines.size();
    if (!Trim(lines.substr(first, end - first)).empty()) break;
    first = end + 1;
  }
  // After a last blank line without a newline, first is one past the size, where substr would
  // throw.
  if (first >= lines.size()) return {};
  std::string_view body = lines.substr(first);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || IsBlank(body.back()))) {
    body.remove_suffix(1);
  }
  return body;
}

// Names the first problem only; an empty result means the panel can be shown.
std::string ProblemOf(const Panel& panel) {
  if (panel.title.empty()) return "the panel has no title";
  if (!IsValidUtf8(panel.title)) return "the panel's title is not UTF-8 text";
  if (panel.body.empty()) return "the panel has no text";
  if (!IsValidUtf8(panel.body)) return "the panel's text is not UTF-8 text";
  return {};
}

// Good for one Run, since bodyStart_ is not set back. A panel is collected in current_ while open_
// is set and joins panels only when it is finished.
class Parser {
 public:
  std::vector<Panel> panels;
  std::vector<FileProblem> problems;
  USHORT usingHelpPanel = 0;

  void Run(std::string_view text) {
    std::size_t start = 0;
    std::size_t lineNumber = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++lineNumber;
      std::string_view line = text.substr(start, end - start);
      if (line.starts_with(kDirectiveMark)) {
        // The open panel must be finished before the directive is read, because BeginPanel
        // overwrites current_ and looks for duplicates among finished panels. An unknown or faulty
        // directive ends the panel as well, and the text after it belongs to none.
        FinishPanel(text.substr(bodyStart_, start - bodyStart_));
        Directive(line.substr(kDirectiveMark.size()), lineNumber);
        // A directive on a last line without a newline would put the start one past the end, and
        // substr would throw.
        bodyStart_ = std::min(end + 1, text.size());
      }
      if (end == text.size()) break;
      start = end + 1;
    }
    // No directive follows the last panel, so it is finished here. In "::panel 5 Title\nBody\n"
    // the body starts at 16 and "Body\n" is handed over.
    FinishPanel(text.substr(bodyStart_));
  }

 private:
  void Directive(std::string_view line, std::size_t lineNumber) {
    std::string_view rest = line;
    std::string_view name = TakeWord(rest);
    if (name == kPanelDirective) {
      BeginPanel(rest, lineNumber);
    } else if (name == kUsingHelpDirective) {
      UsingHelp(rest, lineNumber);
    } else {
      problems.push_back({lineNumber, "unknown directive"});
    }
  }

  void BeginPanel(std::string_view rest, std::size_t lineNumber) {
    std::optional<USHORT> number = ParsePanelNumber(TakeWord(rest));
    if (!number) {
      problems.push_back({lineNumber, "a panel needs a number from 1 to 65535"});
      return;
    }
    // The first definition of a number stays; the text of a second one is dropped, as no panel is
    // open for it.
    if (std::any_of(panels.begin(), panels.end(),
                    [&](const Panel& panel) { return panel.number == *number; })) {
      problems.push_back({lineNumber, "panel " + std::to_string(*number) + " is defined twice"});
      return;
    }
    open_ = true;
    current_ = Panel{};
    current_.number = *number;
    // TakeWord has removed the number, so what is left of the line is the title.
    current_.title = std::string(rest);
  }

  void UsingHelp(std::string_view rest, std::size_t lineNumber) {
    std::optional<USHORT> number = ParsePanelNumber(TakeWord(rest));
    if (!number || !rest.empty()) {
      problems.push_back({lineNumber, "usinghelp needs one panel number"});
      return;
    }
    // Whether such a panel exists is not checked here, as it may be defined further down. A later
    // directive replaces an earlier one.
    usingHelpPanel = *number;
  }

  void FinishPanel(std::string_view lines) {
    // Text before the first panel or after a refused directive ends up here and is ignored.
    if (!open_) return;
    open_ = false;
    current_.body = std::string(BodyOf(lines));
    current_.problem = ProblemOf(current_);
    panels.push_back(std::move(current_));
  }

  bool open_ = false;
  Panel current_;
  std::size_t bodyStart_ = 0;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// An exact match wins; otherwise a file whose name differs only in case will do. The scan compares
// bare file names, so a name with a directory part can match only exactly. A directory that cannot
// be opened counts as holding no match.
std::optional<std::filesystem::path> FindInDir(const std::filesystem::path& dir,
                                               std::string_view name) {
  std::error_code ec;
  std::filesystem::path exact = dir / name;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  const std::string wanted = Lower(name);
  std::filesystem::directory_iterator entries(dir, ec);
  if (ec) return std::nullopt;
  for (const auto& entry : entries) {
    if (Lower(entry.path().filename().string()) == wanted && entry.is_regular_file(ec)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[65536];
  // The last read usually falls short and fails, yet gcount still tells how many bytes arrived, so
  // they are appended. The read after that delivers none and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxHelpFileSize) return std::nullopt;
  }
  // Reaching the end also sets the fail state, so only bad tells a real read error.
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace

// The pointer leads into the file's own panel list, so it must not outlive the HelpFile.
const Panel* HelpFile::Find(USHORT number) const {
  auto found = std::find_if(panels_.begin(), panels_.end(),
                            [number](const Panel& panel) { return panel.number == number; });
  return found == panels_.end() ? nullptr : &*found;
}

HelpFile ParseHelpFile(std::string_view text) {
  Parser parser;
  parser.Run(text);
  HelpFile file;
  file.panels_ = std::move(parser.panels);
  file.problems_ = std::move(parser.problems);
  file.usingHelpPanel_ = parser.usingHelpPanel;
  return file;
}

// Numbers come in the order of the text, repeats included; a link without a valid number is
// skipped.
std::vector<USHORT> PanelLinks(std::string_view body) {
  std::vector<USHORT> links;
  std::size_t at = body.find(kPanelLinkStart);
  while (at != std::string_view::npos) {
    std::size_t digits = at + kPanelLinkStart.size();
    std::size_t close = body.find(')', digits);
    if (close == std::string_view::npos) break;
    if (std::optional<USHORT> number = ParsePanelNumber(body.substr(digits, close - digits))) {
      links.push_back(*number);
    }
    // Searching on from the digits, not from the bracket, finds a link inside a broken one:
    // "(panel:(panel:7)" still gives 7.
    at = body.find(kPanelLinkStart, digits);
  }
  return links;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80U) {
      ++i;
      continue;
    }
    // C0 and C1 could only start overlong two-byte forms, so leaving them out here means the
    // overlong test below need not look at length 2.
    if (lead >= 0xC2U && lead <= 0xDFU) {
      length = 2;
      code = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
      length = 3;
      code = lead & 0x0FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
      length = 4;
      code = lead & 0x07U;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0U) != 0x80U) return false;
      // Each following byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
      code = (code << 6U) | (next & 0x3FU);
    }
    // E0 80 AF decodes to 0x2F, which fits in one byte, so the long form is refused.
    const bool overlong = (length == 3 && code < 0x800U) || (length == 4 && code < 0x10000U);
    const bool surrogate = code >= 0xD800U && code <= 0xDFFFU;
    if (overlong || surrogate || code > 0x10FFFFU) return false;
    i += length;
  }
  return true;
}

// The order is the order of search: the program's places come before those of the help path.
std::vector<std::filesystem::path> HelpFileSearchDirs(const std::filesystem::path& programDir,
                                                      std::string_view helpPath) {
  std::vector<std::filesystem::path> dirs;
  if (!programDir.empty()) {
    dirs.push_back(programDir);
    // Installed as <prefix>/lib/zyloran/zyloran, with its data in <prefix>/share/zyloran.
    dirs.push_back(programDir / ".." / ".." / "share" / "zyloran");
  }
  std::size_t start = 0;
  while (start <= helpPath.size()) {
    std::size_t end = helpPath.find_first_of(":;", start);
    // Both signs separate directories and empty parts are skipped, so "a:;b" gives a and b.
    if (end == std::string_view::npos) end = helpPath.size();
    std::string_view dir = Trim(helpPath.substr(start, end - start));
    if (!dir.empty()) dirs.emplace_back(dir);
    start = end + 1;
  }
  return dirs;
}

// The earlier directory wins, even when its file differs in case and a later directory has the
// exact name.
std::optional<std::filesystem::path> FindHelpFile(std::string_view name,
                                                  std::span<const std::filesystem::path> dirs) {
  if (name.empty()) return std::nullopt;
  for (const std::filesystem::path& dir : dirs) {
    if (std::optional<std::filesystem::path> found = FindInDir(dir, name)) return found;
  }
  return std::nullopt;
}

LoadedHelpFile LoadHelpFile(std::string_view name, std::span<const std::filesystem::path> dirs) {
  LoadedHelpFile loaded;
  std::optional<std::filesystem::path> path = FindHelpFile(name, dirs);
  if (!path) return loaded;
  // Set before reading, so the message about an unreadable file can name it.
  loaded.path = *path;
  std::optional<std::string> text = ReadWholeFile(*path);
  if (!text) {
    loaded.error = LoadError::kUnreadable;
    return loaded;
  }
  loaded.file = ParseHelpFile(*text);
  // Only a file without a single panel counts as failed; faulty directives and broken panels do
  // not stop the load.
  loaded.error = loaded.file.Panels().empty() ? LoadError::kNoPanels : LoadError::kNone;
  return loaded;
}

// Expects the directories that were given to LoadHelpFile, as it lists them as the places
// searched. Without a failure the result is empty.
std::string DescribeLoadFailure(std::string_view name, const LoadedHelpFile& loaded,
                                std::span<const std::filesystem::path> dirs) {
  // The quotation mark opened here is closed in each failure case below.
  std::string text = "zyloran: help file \"";
  switch (loaded.error) {
    case LoadError::kNone:
      return {};
    case LoadError::kNotFound:
      text += std::string(name) + "\" not found";
      break;
    case LoadError::kUnreadable:
      text += loaded.path.string() + "\" cannot be read";
      break;
    case LoadError::kNoPanels:
      text += loaded.path.string() + "\" holds no help panels";
      break;
  }
  if (dirs.empty()) return text + "; there was no directory to look in\n";
  text += "; looked in:\n";
  for (const std::filesystem::path& dir : dirs) {
    // Resolves the dots by text alone: /usr/lib/zyloran/../../share/zyloran is shown as
    // /usr/share/zyloran.
    text += "  " + dir.lexically_normal().string() + "\n";
  }
  return text;
}

}  // namespace zyl::help
