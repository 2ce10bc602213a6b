// Inside the layer: the profile's contents and its text form on disk. Free of Qt and of the
// host, so the reader can be fuzzed on its own.
//
// The text form: "[application]" opens an application's keys (anything after the "]" is a
// comment); "key=value", "key = value" and "key: value" set a key, so that the file reads alike
// in other INI tools. A value is a text (without its closing NUL, in UTF-8) unless the line just
// before it is a mark "# key: data, 100 bytes" (data of 100 bytes: the text, then NULs) or
// "# key: data" (data as written). Files of earlier versions wrote "key:100=6132" and
// "key:=data"; they read the same. Bytes that are not printable are written \xHH (capital hex
// digits), NUL \0, and a backslash that would read as an escape \\. Blanks around the key and the
// value are not part of them. Lines starting with # or ; are comments. Keys are found whatever
// the case of their ASCII letters, as INI tools write them; where a key stands twice, the last
// line counts and the others stay as they are.
//
// The store keeps the file's lines: comments, blank lines and lines it cannot read stay as they
// are, in their place, through every write; a key that is written gets its line in the store's
// own form where it stands, a new key goes after the last key of its application.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace zyl::prf {

class ProfileStore {
 public:
  struct Setting {
    std::string app;
    std::string key;
    std::string value;
  };

  // The stored bytes, as written (a text keeps its terminating NUL); nullptr when missing.
  const std::string* Find(std::string_view app, std::string_view key) const;
  // An empty application or key name is ignored: the text form cannot hold it.
  void Set(std::string_view app, std::string_view key, std::string value);
  void Erase(std::string_view app, std::string_view key);
  void EraseApplication(std::string_view app);

  std::string Serialize() const;
  static ProfileStore Parse(std::string_view text);

  // Every setting, in the order of its line.
  std::vector<Setting> Settings() const;
  // Every line that holds no setting (headers, comments, blank and unreadable lines), in order.
  std::vector<std::string_view> ForeignLines() const;

  // The same settings, wherever their lines stand.
  bool operator==(const ProfileStore& other) const;

 private:
  enum class LineKind { kForeign, kHeader, kSetting };
  struct Line {
    LineKind kind = LineKind::kForeign;
    std::string text;  // without its line break
    bool crlf = false;
    bool terminated = true;  // false only for a last line without a line break
    std::string app;         // a header's application, or a setting's
    std::string key;         // a setting's key, as spelt on its line
    std::string mark;        // a setting's mark line before it, without its line break
    bool markCrlf = false;
  };
  struct Stored {
    std::string value;
    std::size_t line = 0;  // the last line of the key: the one that counts
    bool operator==(const Stored& other) const { return value == other.value; }
  };
  struct Application {
    std::unordered_map<std::string, Stored> keys;  // by the key's folded name
    std::size_t lastLine = 0;  // its last header or setting line: new keys go after it
  };

  void ReadLine(Line& line, std::string& application);
  static void WriteSetting(Line& line, std::string_view key, std::string_view value);
  void Reindex();
  void SeparateStrayMarks();
  void ShiftLinesFrom(std::size_t position);
  void InsertLine(std::size_t position, Line line);
  void AppendApplication(std::string_view app);

  std::string byteOrderMark_;
  std::vector<Line> lines_;
  std::unordered_map<std::string, Application> applications_;
};

// One write of the program: a key set, a key removed or an application removed. A batch keeps
// its writes so that they can be made again on what the file holds at the time it lands.
struct Change {
  enum class Kind { kSet, kEraseKey, kEraseApplication };
  Kind kind;
  std::string app;
  std::string key;
  std::string value;
};
void Apply(ProfileStore& store, const Change& change);
// The file as it is on disk now with the changes made to it: its other lines and keys stay.
ProfileStore MergedInto(std::string_view onDisk, const std::vector<Change>& changes);

// A stored value read as text: its bytes up to the first NUL.
std::string_view TextOf(std::string_view value);
// The number the text begins with: blanks, an optional sign, digits, held to the LONG range;
// 0 when it does not begin with a number.
LONG LeadingNumber(std::string_view text);

}  // namespace zyl::prf
