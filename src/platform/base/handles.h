// Inside the layer: the numbers every service gives its handles.
#pragma once

#include "platform/types.h"

namespace zyl::base {

// One counter for every kind of handle, so that a handle is never reused or confused with
// another kind; starts above the special window values.
LHANDLE NewHandle();

}  // namespace zyl::base
