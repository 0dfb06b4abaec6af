/*
 * Keeps a view's waiting request overrides and its proxy login behind one mutex, and matches
 * overrides to requests by URL. Both URLs are brought to one form before they are compared, so an
 * address as the program wrote it can meet the same address as the browser reports it. An override
 * serves one request: Take removes what it returns.
 */
#include "engine/network/request_overrides.h"

#include <cctype>

namespace engine {
namespace {

// The form the browser puts a URL in: bytes beyond ASCII and spaces
// percent-encoded (as UTF-8), escapes in upper case, no fragment, and a "/"
// after a bare host.
std::string Normalised(const std::string& given) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url;
  for (size_t i = 0; i < given.size(); ++i) {
    const auto c = static_cast<unsigned char>(given[i]);
    if (c == '#') break;
    // Works byte by byte, so a two-byte UTF-8 character gives two escapes: C3 A9 becomes "%C3%A9".
    if (c >= 0x80 || c == ' ') {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    } else if (c == '%' && i + 2 < given.size() && std::isxdigit(static_cast<unsigned char>(given[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(given[i + 2]))) {
      url += '%';
      // Each ++i consumes one digit, so "%2f" becomes "%2F"; a "%" without two hex digits after it
      // is kept as it is.
      url += static_cast<char>(std::toupper(static_cast<unsigned char>(given[++i])));
      url += static_cast<char>(std::toupper(static_cast<unsigned char>(given[++i])));
    } else {
      url += static_cast<char>(c);
    }
  }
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

std::optional<RequestOverride> RequestOverrides::Take(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Search and removal share one lock, so two threads cannot take the same entry; among equal URLs
  // the one added first goes first.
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
  // Read before the move below empties `user`; an empty name means no login.
  hasLogin_ = !user.empty();
  user_ = std::move(user);
  password_ = std::move(password);
}

bool RequestOverrides::Login(std::string& user, std::string& password) const {
  std::lock_guard<std::mutex> lock(mutex_);
  user = user_;
  password = password_;
  return hasLogin_;
}

}  // namespace engine
