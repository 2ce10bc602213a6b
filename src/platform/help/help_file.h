// Inside the layer: the help file, our own text format, read without Qt.
//
// The file is UTF-8 text. Everything before the first directive describes the file and is not
// shown. A directive is a line that begins with "::":
//   ::panel <number> <title>   begins panel <number> (1 to 65535); its body, in Markdown, runs
//                               to the next directive or the end of the file
//   ::usinghelp <number>       names the panel that explains the help window itself
// A body links to another panel with [text](panel:<number>).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace zyl::help {

struct Panel {
  USHORT number = 0;
  std::string title;
  std::string body;
  // Why the panel cannot be shown (no title, no text, not UTF-8); empty for a sound panel.
  std::string problem;
  bool Broken() const { return !problem.empty(); }
};

struct FileProblem {
  std::size_t line;  // 1-based
  std::string message;
};

class HelpFile {
 public:
  // Panels in file order; a number defined twice keeps its first panel.
  std::span<const Panel> Panels() const { return panels_; }
  const Panel* Find(USHORT number) const;
  USHORT UsingHelpPanel() const { return usingHelpPanel_; }
  std::span<const FileProblem> Problems() const { return problems_; }

 private:
  friend HelpFile ParseHelpFile(std::string_view text);
  std::vector<Panel> panels_;
  std::vector<FileProblem> problems_;
  USHORT usingHelpPanel_ = 0;
};

// Never fails: lines it cannot use are recorded in Problems() and skipped.
HelpFile ParseHelpFile(std::string_view text);

// The panel numbers that a body links to, in order of appearance.
std::vector<USHORT> PanelLinks(std::string_view body);

bool IsValidUtf8(std::string_view text);

// A help file larger than this is refused as unreadable.
constexpr std::size_t kMaxHelpFileSize = 4U << 20U;

enum class LoadError { kNone, kNotFound, kUnreadable, kNoPanels };

struct LoadedHelpFile {
  LoadError error = LoadError::kNotFound;
  std::filesystem::path path;
  HelpFile file;
};

// Where the help file named `name` is looked for, in order: beside the program, in its
// installed data directory (../../share/zyloran), then along `helpPath` (directories separated
// by ':' or ';'). Names match without regard to case.
std::vector<std::filesystem::path> HelpFileSearchDirs(const std::filesystem::path& programDir,
                                                      std::string_view helpPath);
std::optional<std::filesystem::path> FindHelpFile(std::string_view name,
                                                  std::span<const std::filesystem::path> dirs);

// Finds, reads and parses the file; a file without any panel counts as unreadable.
LoadedHelpFile LoadHelpFile(std::string_view name, std::span<const std::filesystem::path> dirs);

// For standard error when the file cannot be used: what went wrong with which file, and every
// directory it was looked for in. Empty when it loaded.
std::string DescribeLoadFailure(std::string_view name, const LoadedHelpFile& loaded,
                                std::span<const std::filesystem::path> dirs);

}  // namespace zyl::help
