// The profile reader on arbitrary bytes: it must never crash, an unwritten file must come back
// byte for byte, and once every setting has been written again (and a key added), reading the
// result must give the same settings and the same lines the store does not own.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ProfileStore store = ProfileStore::Parse(text);
  Check(store.Serialize() == text);

  for (ProfileStore::Setting& setting : store.Settings()) {
    store.Set(setting.app, setting.key, std::move(setting.value));
  }
  store.Set("Zyloran", "CurPlanet", std::string(text.substr(0, 8)) + '\0');
  store.Set("Zyloran", "StatsType",
            std::string(text.substr(0, 4)).append(100, '\0').substr(0, 100));
  store.Set("Fuzz", std::string("k") + std::string(text.substr(0, 2)),
            std::string(text.substr(0, 3)));

  const ProfileStore reread = ProfileStore::Parse(store.Serialize());
  Check(reread == store);
  Check(reread.ForeignLines() == store.ForeignLines());
  zyl::prf::LeadingNumber(zyl::prf::TextOf(text));
  return 0;
}
