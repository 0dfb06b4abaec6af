/*
 * Keeps a list of one-time request overrides, looked up by URL, and one login. One mutex guards
 * both, so calls may come from different threads.
 */
#include "request_overrides.h"

namespace engine {
namespace {

std::string Normalised(std::string url) {
  const auto hash = url.find('#');
  if (hash != std::string::npos) url.erase(hash);
  const auto scheme = url.find("://");
  if (scheme != std::string::npos && url.find('/', scheme + 3) == std::string::npos) url += '/';
  return url;
}

}  // namespace

bool SameRequestUrl(const std::string& a, const std::string& b) { return Normalised(a) == Normalised(b); }

void RequestOverrides::Add(RequestOverride entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
}

// The oldest matching entry is removed as it is returned, so two entries for one URL serve two
// requests in the order added.
std::optional<RequestOverride> RequestOverrides::Take(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (SameRequestUrl(it->url, url)) {
      RequestOverride found = std::move(*it);
      entries_.erase(it);
      return found;
    }
  }
  return std::nullopt;
}

bool RequestOverrides::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.empty();
}

void RequestOverrides::SetLogin(std::string user, std::string password) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty user name turns the login off, whatever the password.
  hasLogin_ = !user.empty();
  user_ = std::move(user);
  password_ = std::move(password);
}

// Both strings are overwritten even when the answer is false.
bool RequestOverrides::Login(std::string& user, std::string& password) const {
  std::lock_guard<std::mutex> lock(mutex_);
  user = user_;
  password = password_;
  return hasLogin_;
}

}  // namespace engine
