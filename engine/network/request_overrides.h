// Requests of a view that the engine itself answers or changes: the page of
// wkeLoadHtmlWithBaseUrl (answered with the given HTML) and the POST of
// wkePostURLW (sent on with its body). The browser pauses matching requests
// and the thread reading the socket settles them at once, so they never wait
// for the UI thread's turn. It also tells that thread whether the view's routines want
// the other paused requests, and the proxy login to answer with. Thread-safe.
#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RequestOverride {
  enum class Kind { kAnswerHtml, kPost } kind = Kind::kAnswerHtml;
  std::string url;
  std::string body;  // the HTML (UTF-8) or the post data
};

class RequestOverrides {
 public:
  void Add(RequestOverride entry);
  // The first waiting override whose URL matches `url` (taken away), if any.
  std::optional<RequestOverride> Take(const std::string& url);
  bool Empty() const;

  void SetRoutinesWanted(bool wanted) { routinesWanted_ = wanted; }
  bool RoutinesWanted() const { return routinesWanted_; }
  void SetLogin(std::string user, std::string password);
  // False when no login is set.
  bool Login(std::string& user, std::string& password) const;

 private:
  std::atomic<bool> routinesWanted_{false};
  std::string user_, password_;
  bool hasLogin_ = false;
  mutable std::mutex mutex_;
  std::vector<RequestOverride> entries_;
};

// True when two URLs name the same resource as far as a request goes: equal
// but for a final "/" after the host, and without the fragment.
bool SameRequestUrl(const std::string& a, const std::string& b);

}  // namespace engine
