// The cookies the engine keeps on its callers' behalf: the browser's store
// (one for the views of the default browser context) and the jar file that
// holds it across runs, in the Netscape cookie-file format. The jar file,
// set as a folder (cookies.dat in it) or a file, is read when it is set
// (its cookies join the browser's) and written after a cookie is set, after
// the cookie commands, after each page load (when the cookies changed the
// file's text) and when the engine ends. A file that cannot be read as a
// cookie file is never overwritten: the jar then only reads.
//
// Turned off, the store does nothing for its callers (setting a cookie,
// reading a page's); the page's own cookies go on as the browser handles them.
// One per process, so a jar set before wkeFinalize is the jar after a new
// wkeInitialize. UI thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/network/cookie_jar.h"
#include "engine/protocol/cdp_connection.h"

namespace engine {

// Asks the browser one command and waits for its answer (failing at once
// when the browser is gone).
using BrowserCall = std::function<CdpResult(const std::string& method, Json params)>;
// A BrowserCall for a command that is waited for but whose answer does not
// matter.
inline void CallIgnoringAnswer(const BrowserCall& call, const std::string& method, Json params) {
  static_cast<void>(call(method, std::move(params)));
}
// Runs a task on the UI thread once the current event has been handled.
using PostTask = std::function<void(std::function<void()>)>;

class CookieStore {
 public:
  static CookieStore& Process();

  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The jar file (empty: none); its cookies are read into the browser.
  void SetJarFile(std::wstring path, const BrowserCall& call);
  // The jar file "cookies.dat" in a folder, which is made when missing.
  void SetJarFolder(const std::wstring& folder, const BrowserCall& call);
  // A cookie line ("name=value; Domain=...") for an address, into a browser
  // context (empty: the default one); nothing while turned off.
  void SetCookieLine(const std::string& line, const std::string& url, const std::string& browserContextId,
                     const BrowserCall& call);
  // The "name=value; ..." text of a page's cookies, asked of the page's
  // session; nullopt while turned off.
  std::optional<std::string> PageCookies(const std::string& url, const BrowserCall& pageCall) const;
  // wkePerformCookieCommand: 0 clears all cookies, 1 the session cookies,
  // 2 writes the jar file now, 3 replaces the cookies by the file's.
  void Perform(int command, const BrowserCall& call);

  // Writes the browser's cookies to the jar file now.
  void Save(const BrowserCall& call);
  // A page may have set cookies (its load has finished): the jar file is
  // brought up to date soon after, when its text changed.
  void NoteMayHaveChanged(const PostTask& post, BrowserCall call);

 private:
  CookieStore() = default;
  void Load(const BrowserCall& call);
  void Write(bool onlyWhenChanged, const BrowserCall& call);

  std::wstring path_;  // empty: no file
  bool writable_ = false;
  bool enabled_ = true;
  bool savePending_ = false;  // a save after a page load is on its way
  std::string written_;       // the text last written, or read, for `path_`
  // The file's cookies the browser would not take; written back with its own.
  std::vector<Cookie> refused_;
};

}  // namespace engine
