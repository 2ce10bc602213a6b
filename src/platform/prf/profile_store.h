// Inside the layer: the profile's contents and its text form on disk. Free of Qt and of the
// host, so the reader can be fuzzed on its own.
//
// The text form: "[application]" opens an application's keys; "key=value" is a value that ends
// in a NUL (a text, or data whose last byte is NUL), written without that NUL; "key:=value" is
// data that does not end in a NUL. Bytes that are not printable are written \xHH, NUL \0, and a
// backslash that would read as an escape \\. Lines starting with # or ; are comments; lines
// that cannot be read are skipped.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace zyl::prf {

class ProfileStore {
 public:
  // The stored bytes, as written (a text keeps its terminating NUL); nullptr when missing.
  const std::string* Find(std::string_view app, std::string_view key) const;
  // An empty application or key name is ignored: the text form cannot hold it.
  void Set(std::string_view app, std::string_view key, std::string value);
  void Erase(std::string_view app, std::string_view key);
  void EraseApplication(std::string_view app);

  std::string Serialize() const;
  static ProfileStore Parse(std::string_view text);

  bool operator==(const ProfileStore& other) const { return applications_ == other.applications_; }

 private:
  struct Entry {
    std::string key;
    std::string value;
    bool operator==(const Entry&) const = default;
  };
  // Keys are looked up through an index, so a damaged file of many keys still reads quickly.
  struct Application {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> positions;  // key: its place in entries
    bool operator==(const Application& other) const {
      return name == other.name && entries == other.entries;
    }
  };
  const Application* FindApplication(std::string_view app) const;
  Application* FindApplication(std::string_view app);

  std::vector<Application> applications_;
  std::unordered_map<std::string, std::size_t> applicationPositions_;
};

// A stored value read as text: its bytes up to the first NUL.
std::string_view TextOf(std::string_view value);
// The number the text begins with: blanks, an optional sign, digits, held to the LONG range;
// 0 when it does not begin with a number.
LONG LeadingNumber(std::string_view text);

}  // namespace zyl::prf
