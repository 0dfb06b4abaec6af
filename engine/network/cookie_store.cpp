#include <windows.h>

#include <algorithm>
#include <ctime>

#include "engine/network/cookie_store.h"

#include "base/whole_file.h"
#include "engine/node_api.h"
#include "engine/protocol/protocol_methods.h"

namespace engine {
namespace {

std::vector<Cookie> BrowserCookies(const BrowserCall& call, bool& known) {
  std::vector<Cookie> cookies;
  const CdpResult all = call(cdp::kStorageGetCookies, Json::object());
  known = all.ok;
  if (all.ok)
    for (const Json& c : all.value.value("cookies", Json::array())) cookies.push_back(CookieFromProtocol(c));
  return cookies;
}

bool SetCookieList(const BrowserCall& call, const std::vector<Cookie>& cookies, const std::string& browserContextId) {
  Json list = Json::array();
  for (const Cookie& c : cookies) list.push_back(CookieToProtocol(c));
  Json params = {{"cookies", list}};
  if (!browserContextId.empty()) params["browserContextId"] = browserContextId;
  return call(cdp::kStorageSetCookies, params).ok;
}

// Sets the cookies; the browser takes a list whole or not at all, so when
// it refuses the list each cookie is tried alone. The cookies it refused.
std::vector<Cookie> SetBrowserCookies(const BrowserCall& call, const std::vector<Cookie>& cookies,
                                      const std::string& browserContextId = {}) {
  std::vector<Cookie> refused;
  if (cookies.empty()) return refused;
  if (!SetCookieList(call, cookies, browserContextId)) {
    for (const Cookie& c : cookies)
      if (!SetCookieList(call, {c}, browserContextId)) refused.push_back(c);
  }
  // The browser may also pass over a cookie without a word (a domain that
  // is a public suffix): what it does not hold afterwards it refused.
  if (!browserContextId.empty()) return refused;
  bool known = false;
  const std::vector<Cookie> held = BrowserCookies(call, known);
  if (!known) return refused;
  refused.clear();
  for (const Cookie& c : cookies)
    if (std::none_of(held.begin(), held.end(), [&](const Cookie& h) { return SameCookie(h, c); })) refused.push_back(c);
  return refused;
}

bool IsLive(const Cookie& c, double now) { return c.expires == 0 || c.expires > now; }

}  // namespace

CookieStore& CookieStore::Process() {
  static CookieStore store;
  return store;
}

void CookieStore::Load(const BrowserCall& call) {
  refused_.clear();
  const std::optional<std::string> text = base::ReadWholeFile(path_);
  if (!text) {
    // A missing file is made; an unreadable one is left alone.
    writable_ = GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES;
    return;
  }
  std::vector<Cookie> cookies;
  writable_ = ReadCookieFile(*text, cookies);
  written_ = *text;
  if (!writable_) {
    OutputDebugStringW(
        (L"node.dll: the cookie file " + path_ + L" is not a cookie file; it is left as it is\n").c_str());
    return;
  }
  const double now = static_cast<double>(std::time(nullptr));
  std::vector<Cookie> live;
  for (const Cookie& c : cookies)
    if (IsLive(c, now)) live.push_back(c);
  // What the browser refuses is still the file's: it stays in it.
  refused_ = SetBrowserCookies(call, live);
}

void CookieStore::SetJarFile(std::wstring path, const BrowserCall& call) {
  path_ = std::move(path);
  writable_ = false;
  written_.clear();
  refused_.clear();
  if (!path_.empty()) Load(call);
}

void CookieStore::SetJarFolder(const std::wstring& folder, const BrowserCall& call) {
  if (folder.empty()) return SetJarFile({}, call);
  std::wstring path = folder;
  CreateDirectoryW(path.c_str(), nullptr);
  if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
  SetJarFile(path + L"cookies.dat", call);
}

void CookieStore::SetCookieLine(const std::string& line, const std::string& url, const std::string& browserContextId,
                                const BrowserCall& call) {
  if (!enabled_) return;
  Cookie parsed;
  if (!ParseCookieLine(line, url, static_cast<double>(std::time(nullptr)), parsed)) return;
  SetBrowserCookies(call, {parsed}, browserContextId);
  Save(call);
}

std::optional<std::string> CookieStore::PageCookies(const std::string& url, const BrowserCall& pageCall) const {
  if (!enabled_) return std::nullopt;
  const CdpResult cookies = pageCall(cdp::kNetworkGetCookies, {{"urls", Json::array({url})}});
  if (!cookies.ok) return std::string();
  std::string text;
  for (const Json& c : cookies.value.value("cookies", Json::array()))
    text += (text.empty() ? "" : "; ") + c.value("name", std::string()) + "=" + c.value("value", std::string());
  return text;
}

void CookieStore::Perform(int command, const BrowserCall& call) {
  switch (command) {
    case wkeCookieCommandClearAllCookies:
      CallIgnoringAnswer(call, cdp::kStorageClearCookies, Json::object());
      refused_.clear();
      Save(call);
      break;
    case wkeCookieCommandClearSessionCookies: {
      bool known = false;
      const std::vector<Cookie> all = BrowserCookies(call, known);
      // Cookies that cannot be read cannot be put back: nothing is cleared.
      if (!known) break;
      std::vector<Cookie> kept;
      for (const Cookie& c : all)
        if (c.expires > 0) kept.push_back(c);
      refused_.erase(std::remove_if(refused_.begin(), refused_.end(), [](const Cookie& c) { return c.expires == 0; }),
                     refused_.end());
      CallIgnoringAnswer(call, cdp::kStorageClearCookies, Json::object());
      for (Cookie& c : SetBrowserCookies(call, kept)) refused_.push_back(std::move(c));
      Save(call);
      break;
    }
    case wkeCookieCommandFlushCookiesToFile:
      Save(call);
      break;
    case wkeCookieCommandReloadCookiesFromFile:
      if (path_.empty()) break;
      CallIgnoringAnswer(call, cdp::kStorageClearCookies, Json::object());
      Load(call);
      break;
    default:
      break;
  }
}

void CookieStore::Write(bool onlyWhenChanged, const BrowserCall& call) {
  if (path_.empty() || !writable_) return;
  bool known = false;
  std::vector<Cookie> cookies = BrowserCookies(call, known);
  if (!known) return;  // nothing known: keep the file as it is
  // The file's cookies the browser refused stay, until they expire or the
  // browser holds one of the same name, domain and path.
  const double now = static_cast<double>(std::time(nullptr));
  refused_.erase(std::remove_if(refused_.begin(), refused_.end(),
                                [&](const Cookie& r) {
                                  return !IsLive(r, now) ||
                                         std::any_of(cookies.begin(), cookies.end(),
                                                     [&](const Cookie& c) { return SameCookie(c, r); });
                                }),
                 refused_.end());
  cookies.insert(cookies.end(), refused_.begin(), refused_.end());
  std::string text = WriteCookieFile(cookies);
  if (onlyWhenChanged && text == written_) return;
  if (base::WriteWholeFile(path_, text)) written_ = std::move(text);
}

void CookieStore::Save(const BrowserCall& call) {
  savePending_ = false;  // also when the engine ends, when a posted save may never run
  Write(false, call);
}

void CookieStore::NoteMayHaveChanged(const PostTask& post, BrowserCall call) {
  if (path_.empty() || !writable_ || savePending_) return;
  savePending_ = true;
  // Not inside the event's own handling: the save asks the browser in turn.
  post([this, call = std::move(call)] {
    savePending_ = false;
    Write(true, call);
  });
}

}  // namespace engine
