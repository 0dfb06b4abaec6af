// The cookie-jar file, the cookie lines programs set, HTTP dates and the
// browser's cookie objects: none faults, and a file the jar reads it writes
// back so that it reads the same cookies again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network/cookie_jar.h"
#include "fuzz/fuzz_check.h"

namespace {

bool Same(const engine::Cookie& a, const engine::Cookie& b) {
  return a.name == b.name && a.value == b.value && a.domain == b.domain && a.path == b.path && a.expires == b.expires &&
         a.secure == b.secure && a.httpOnly == b.httpOnly && a.sameSite == b.sameSite &&
         a.partitionSite == b.partitionSite && a.crossSiteAncestor == b.crossSiteAncestor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::Cookie> cookies;
  if (engine::ReadCookieFile(text, cookies)) {
    const std::string written = engine::WriteCookieFile(cookies);
    std::vector<engine::Cookie> again;
    FUZZ_CHECK(engine::ReadCookieFile(written, again));
    // Whole seconds are what the file holds.
    FUZZ_CHECK(again.size() == cookies.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
      cookies[i].expires = std::floor(cookies[i].expires);
      FUZZ_CHECK(Same(cookies[i], again[i]));
    }
    FUZZ_CHECK(engine::WriteCookieFile(again) == written);
  }
  engine::Cookie cookie;
  if (engine::ParseCookieLine(text, "http://www.example.com:8080/path", 1e9, cookie)) {
    std::vector<engine::Cookie> one;
    FUZZ_CHECK(engine::ReadCookieFile(engine::WriteCookieFile({cookie}), one));
    engine::CookieToProtocol(cookie);
  }
  const double date = engine::ParseHttpDate(text);
  FUZZ_CHECK(std::isfinite(date));
  const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
  if (!object.is_discarded()) {
    const engine::Cookie fromBrowser = engine::CookieFromProtocol(object);
    std::vector<engine::Cookie> one;
    FUZZ_CHECK(engine::ReadCookieFile(engine::WriteCookieFile({fromBrowser}), one));
  }
  return 0;
}
