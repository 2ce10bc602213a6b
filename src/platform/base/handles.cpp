#include "platform/base/handles.h"

#include <atomic>

namespace zyl::base {
namespace {

constexpr LHANDLE kFirstHandle = 0x100;

std::atomic<LHANDLE> nextHandle{kFirstHandle};

}  // namespace

LHANDLE NewHandle() { return nextHandle.fetch_add(1, std::memory_order_relaxed); }

}  // namespace zyl::base
