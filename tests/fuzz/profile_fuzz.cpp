// The profile reader and the merge on arbitrary bytes. The input is two files, the one the
// program read and the one on disk when its batch lands, split at the first form feed, and a few
// writes drawn from its bytes (keys set, keys removed, applications removed). It must never
// crash; an unwritten file must come back byte for byte; every result, once written, must read
// back as the same settings and lines; and the merge must keep every key of the disk file that
// no write touched, hold each write's outcome, and keep the disk file's lines that hold no
// setting, in order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prf/profile_store.h"

namespace {

using zyl::prf::Change;
using zyl::prf::ProfileStore;

void Check(bool holds) {
  if (!holds) std::abort();
}

// Up to `count` bytes of the input from `from` on; none past its end.
std::string Bytes(std::string_view text, std::size_t from, std::size_t count) {
  return std::string(text.substr(std::min(from, text.size()), count));
}

std::string Folded(std::string key) {
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

void CheckRoundTrip(const ProfileStore& store) {
  const ProfileStore reread = ProfileStore::Parse(store.Serialize());
  Check(reread == store);
  Check(reread.ForeignLines() == store.ForeignLines());
}

// Writes drawn from the input: on keys of the file where it has some, else on keys of its bytes.
std::vector<Change> ChangesOf(std::string_view text, const std::vector<ProfileStore::Setting>& on) {
  std::vector<Change> changes;
  for (std::size_t i = 0; i + 3 < text.size() && changes.size() < 8; i += 4) {
    const auto pick = static_cast<unsigned char>(text[i]);
    Change change{Change::Kind::kSet, "Zyloran", "k" + Bytes(text, i + 1, 1), {}};
    if (!on.empty() && pick % 2 == 0) {
      const ProfileStore::Setting& setting = on[text[i + 1] % on.size()];
      change.app = setting.app;
      change.key = setting.key;
    }
    switch (pick % 7) {
      case 0:
        change.kind = Change::Kind::kEraseKey;
        break;
      case 1:
        change.kind = Change::Kind::kEraseApplication;
        break;
      case 2:
        change.value = std::string(100, '\0').replace(0, 2, Bytes(text, i + 2, 2));
        break;
      default:
        change.value = Bytes(text, i + 2, 2) + '\0';
        break;
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

using Address = std::pair<std::string, std::string>;  // application, folded key

// What each write leaves: the value of a key it set, nothing for a key it removed; and the
// applications removed, where every key no later write set is gone.
struct Outcome {
  std::map<Address, std::optional<std::string>> keys;
  std::set<std::string> erasedApplications;
};

Outcome OutcomeOf(const std::vector<Change>& changes) {
  Outcome outcome;
  for (const Change& change : changes) {
    const Address address{change.app, Folded(change.key)};
    if (change.kind == Change::Kind::kSet) {
      outcome.keys[address] = change.value;
    } else if (change.kind == Change::Kind::kEraseKey) {
      outcome.keys[address] = std::nullopt;
    } else {
      outcome.erasedApplications.insert(change.app);
      for (auto& [key, value] : outcome.keys) {
        if (key.first == change.app) value = std::nullopt;
      }
    }
  }
  return outcome;
}

bool HoldsInOrder(const std::vector<std::string_view>& all,
                  const std::vector<std::string_view>& part) {
  auto at = all.begin();
  for (const std::string_view line : part) {
    at = std::find(at, all.end(), line);
    if (at == all.end()) return false;
    ++at;
  }
  return true;
}

void CheckMerge(std::string_view onDisk, const std::vector<Change>& changes) {
  const ProfileStore disk = ProfileStore::Parse(onDisk);
  const ProfileStore merged = zyl::prf::MergedInto(onDisk, changes);
  CheckRoundTrip(merged);
  const Outcome outcome = OutcomeOf(changes);
  for (const auto& [address, value] : outcome.keys) {
    const std::string* found = merged.Find(address.first, address.second);
    Check(value ? found != nullptr && *found == *value : found == nullptr);
  }
  for (const ProfileStore::Setting& setting : disk.Settings()) {
    if (outcome.keys.contains({setting.app, Folded(setting.key)})) continue;
    const std::string* found = merged.Find(setting.app, setting.key);
    const std::string* stored = disk.Find(setting.app, setting.key);
    Check(outcome.erasedApplications.contains(setting.app) ? found == nullptr
                                                           : found != nullptr && *found == *stored);
  }
  std::vector<std::string_view> kept;
  for (const std::string_view line : disk.ForeignLines()) {
    const std::string_view trimmed =
        line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    if (outcome.erasedApplications.empty() || !trimmed.starts_with('[')) kept.push_back(line);
  }
  Check(HoldsInOrder(merged.ForeignLines(), kept));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\f'), input.size());
  const std::string_view text = input.substr(0, split);
  const std::string_view onDisk = input.substr(std::min(split + 1, input.size()));

  ProfileStore store = ProfileStore::Parse(text);
  Check(store.Serialize() == text);
  for (ProfileStore::Setting& setting : store.Settings()) {
    store.Set(setting.app, setting.key, std::move(setting.value));
  }
  // A text, and data under a key and an application of the input's own bytes.
  store.Set("Zyloran", "CurPlanet", Bytes(text, 0, 8) + '\0');
  store.Set("F" + Bytes(text, 0, 2), "k" + Bytes(text, 2, 2), Bytes(text, 0, 3));
  CheckRoundTrip(store);

  const std::vector<Change> changes = ChangesOf(input, ProfileStore::Parse(onDisk).Settings());
  ProfileStore changed = ProfileStore::Parse(text);
  for (const Change& change : changes) zyl::prf::Apply(changed, change);
  CheckRoundTrip(changed);
  CheckMerge(onDisk, changes);
  zyl::prf::LeadingNumber(zyl::prf::TextOf(text));
  return 0;
}
