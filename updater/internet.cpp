/*
 * Both calls block their caller yet handle its window messages while they wait, so message
 * handlers can run before they return.
 */
#include "internet.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "toolkit/window.h"

namespace updater {

std::string FetchUrl(std::string_view address, size_t maxBytes) {
  std::string url(address);
  std::replace(url.begin(), url.end(), '\\', '/');
  base::UniqueInternet session(InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return {};
  base::UniqueInternet request(InternetOpenUrlA(session.Get(), url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0));
  if (!request) return {};
  std::string body;
  char piece[2048];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.Get(), piece, sizeof piece, &read) || read == 0) break;
    // The body never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 5000 and
    // 4096 bytes held, a piece of 904 passes and 905 gives an empty result.
    if (read > maxBytes - body.size()) return {};
    body.append(piece, read);
    toolkit::ProcessPendingMessages();
  }
  return body;
}

bool CheckConnection(const std::string& address) {
  // The check can take long (name look-up, connect time-out); the window
  // keeps painting and answering meanwhile.
  auto state = std::make_shared<std::atomic<int>>(-1);
  // The detached thread holds its own share of the state, as the caller may return while the
  // thread is still ending.
  std::thread([state, address] {
    *state = InternetCheckConnectionA(address.c_str(), FLAG_ICC_FORCE_CONNECTION, 0) ? 1 : 0;
  }).detach();
  while (*state < 0) toolkit::WaitProcessingMessages(20);
  return *state == 1;
}

}  // namespace updater
