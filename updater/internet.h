// WinINet handles and the plain HTTP fetch of the update check.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <string>
#include <string_view>

#include "base/win_handles.h"

namespace updater {

inline constexpr char kUserAgent[] = "ijlx.plm";

// The body of an HTTP GET (never from the cache), whatever the status; empty
// on any failure and for a body longer than `maxBytes`, which is never read
// past that. Processes the calling thread's messages between pieces.
std::string FetchUrl(std::string_view address, size_t maxBytes);

// Whether a connection to the address's server can be made; processes the
// calling thread's messages while it waits.
bool CheckConnection(const std::string& address);

}  // namespace updater
