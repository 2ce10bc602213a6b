// Test seam of every service: platform calls set to fail as the platform reports failure.
// Chosen explicitly by tests; the product never sets one.
#pragma once

#include <string_view>

namespace zyl::testing {

// The next `times` calls of the named platform call fail as the platform reports failure
// ("WinInitialize", "WinCreateMsgQueue", "WinRegisterClass", "WinCreateStdWindow",
// "WinSetWindowPos", "WinStartTimer", "PrfOpenProfile", "PrfCloseProfile", "DosCreateThread",
// "WinCreateHelpInstance", "WinAssociateHelpInstance" ...). Reset() clears them.
void FailNextCalls(std::string_view api, int times);
// Used by the layer: true when the call should fail now (counts one failure down).
bool ShouldFail(std::string_view api);
// Used by Reset().
void ClearFailures();

}  // namespace zyl::testing
