#include <windows.h>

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

void SetBrowserCookies(const BrowserCall& call, const std::vector<Cookie>& cookies,
                       const std::string& browserContextId = {}) {
  if (cookies.empty()) return;
  Json list = Json::array();
  for (const Cookie& c : cookies) list.push_back(CookieToProtocol(c));
  Json params = {{"cookies", list}};
  if (!browserContextId.empty()) params["browserContextId"] = browserContextId;
  CallIgnoringAnswer(call, cdp::kStorageSetCookies, params);
}

}  // namespace

CookieStore& CookieStore::Process() {
  static CookieStore store;
  return store;
}

void CookieStore::Load(const BrowserCall& call) {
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
    if (c.expires == 0 || c.expires > now) live.push_back(c);
  SetBrowserCookies(call, live);
}

void CookieStore::SetJarFile(std::wstring path, const BrowserCall& call) {
  path_ = std::move(path);
  writable_ = false;
  written_.clear();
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
      Save(call);
      break;
    case wkeCookieCommandClearSessionCookies: {
      bool known = false;
      std::vector<Cookie> kept;
      for (const Cookie& c : BrowserCookies(call, known))
        if (c.expires > 0) kept.push_back(c);
      CallIgnoringAnswer(call, cdp::kStorageClearCookies, Json::object());
      SetBrowserCookies(call, kept);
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
  const std::vector<Cookie> cookies = BrowserCookies(call, known);
  if (!known) return;  // nothing known: keep the file as it is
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
