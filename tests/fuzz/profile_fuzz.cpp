// The profile reader on arbitrary bytes: it must never crash, an unwritten file must come back
// byte for byte, and once every setting has been written again (and a key added), reading the
// result must give the same settings and the same lines the store does not own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "platform/prf/profile_store.h"

namespace {

using zyl::prf::ProfileStore;

void Check(bool holds) {
  if (!holds) std::abort();
}

// Up to `count` bytes of the input from `from` on; none past its end.
std::string Bytes(std::string_view text, std::size_t from, std::size_t count) {
  return std::string(text.substr(std::min(from, text.size()), count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ProfileStore store = ProfileStore::Parse(text);
  Check(store.Serialize() == text);

  for (ProfileStore::Setting& setting : store.Settings()) {
    store.Set(setting.app, setting.key, std::move(setting.value));
  }
  // A text, and data under a key and an application of the input's own bytes.
  store.Set("Zyloran", "CurPlanet", Bytes(text, 0, 8) + '\0');
  store.Set("F" + Bytes(text, 0, 2), "k" + Bytes(text, 2, 2), Bytes(text, 0, 3));

  const ProfileStore reread = ProfileStore::Parse(store.Serialize());
  Check(reread == store);
  Check(reread.ForeignLines() == store.ForeignLines());
  zyl::prf::LeadingNumber(zyl::prf::TextOf(text));
  return 0;
}
