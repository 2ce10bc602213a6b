// The profile reader on arbitrary bytes: it must never crash, and what it read must come back
// unchanged after being written out and read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/prf/profile_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zyl::prf::ProfileStore store = zyl::prf::ProfileStore::Parse(text);
  if (!(zyl::prf::ProfileStore::Parse(store.Serialize()) == store)) std::abort();
  zyl::prf::LeadingNumber(zyl::prf::TextOf(text));
  return 0;
}
