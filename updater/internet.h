// WinINet handles and the plain HTTP fetch of the update check.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <memory>
#include <string>
#include <string_view>

namespace updater {

struct InternetHandleCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

inline constexpr char kUserAgent[] = "ijlx.plm";

// The body of an HTTP GET (never from the cache), whatever the status; empty
// on any failure. Processes the calling thread's messages between pieces.
std::string FetchUrl(std::string_view address);

// Whether a connection to the address's server can be made; processes the
// calling thread's messages while it waits.
bool CheckConnection(const std::string& address);

}  // namespace updater
