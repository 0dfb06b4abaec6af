#include "engine/network/cookie_jar.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "base/ascii_text.h"

namespace engine {
namespace {

// The latest expiry the jar keeps: the last second of the year 9999. Later
// times (and "inf" in a file) mean "never" just as well, and every kept time
// fits the whole number the file holds.
constexpr double kLatestExpiry = 253402300799.0;
constexpr long long kLatestYear = 9999;

// The file's first line, as curl and wget write it; a file that starts with it
// is a cookie file even where one of its lines cannot be read.
constexpr const char* kFileHeader = "# Netscape HTTP Cookie File";
// The comment line before a cookie's line that holds what the format has no field for.
constexpr std::string_view kAttributesPrefix = "#Kelo_Attributes";

bool IsSameSiteValue(const std::string& value) { return value == "Strict" || value == "Lax" || value == "None"; }

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

// An expiry as the jar keeps it: 0 (a session cookie) up to kLatestExpiry.
double KeptExpiry(double expires) {
  if (std::isnan(expires) || expires <= 0) return 0;
  return expires > kLatestExpiry ? kLatestExpiry : expires;
}

// "h:m:s" (or "h:m") of an HTTP date; false when a part is not 1 or 2 digits
// or out of the clock's range.
bool ParseClock(const std::string& word, int& hour, int& minute, int& second) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t digits = 0;
  for (const char c : word) {
    if (c == ':') {
      if (digits == 0 || ++count > 2) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 2) {
      parts[count] = parts[count] * 10 + (c - '0');
      ++digits;
    } else {
      return false;
    }
  }
  if (digits == 0 || count < 1) return false;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  hour = parts[0], minute = parts[1], second = parts[2];
  return true;
}

// The jar reads back every line it writes: the domain is a name (not empty,
// not a comment) and no field holds a tab or a line end.
bool IsWritable(const Cookie& c) {
  const std::string host = !c.domain.empty() && c.domain[0] == '.' ? c.domain.substr(1) : c.domain;
  if (host.empty() || c.domain[0] == '#') return false;
  for (const std::string* field : {&c.domain, &c.path, &c.name, &c.value, &c.partitionSite})
    if (field->find_first_of("\t\r\n") != std::string::npos) return false;
  return c.sameSite.empty() || IsSameSiteValue(c.sameSite);
}

std::string AttributesLine(const Cookie& c) {
  if (c.sameSite.empty() && c.partitionSite.empty()) return {};
  std::string line(kAttributesPrefix);
  if (!c.sameSite.empty()) line += "\tSameSite=" + c.sameSite;
  if (!c.partitionSite.empty())
    line += "\tPartitionKey=" + c.partitionSite + "\tCrossSiteAncestor=" + (c.crossSiteAncestor ? "TRUE" : "FALSE");
  return line + "\n";
}

// The attributes of a "#Kelo_Attributes" line into `cookie`; unknown ones are skipped.
void ReadAttributesLine(const std::string& line, Cookie& cookie) {
  for (const std::string& field : base::Split(line.substr(kAttributesPrefix.size()), '\t')) {
    const auto eq = field.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    if (key == "SameSite" && IsSameSiteValue(value)) cookie.sameSite = value;
    if (key == "PartitionKey" && value.find('\r') == std::string::npos) cookie.partitionSite = value;
    if (key == "CrossSiteAncestor") cookie.crossSiteAncestor = value == "TRUE";
  }
}

}  // namespace

std::string HostOf(const std::string& url) {
  auto start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  auto end = url.find_first_of("/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const auto at = host.rfind('@');
  if (at != std::string::npos) host.erase(0, at + 1);
  const auto colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']') == std::string::npos) host.erase(colon);
  return base::AsciiLower(host);
}

double ParseHttpDate(const std::string& text) {
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string cleaned = text;
  for (char& c : cleaned)
    if (c == ',' || c == '-') c = ' ';
  std::istringstream words(cleaned);
  std::string word;
  int day = -1, month = -1, hour = -1, minute = 0, second = 0;
  long long year = -1;
  while (words >> word) {
    const std::string lower = base::AsciiLower(word);
    if (word.find(':') != std::string::npos) {
      if (!ParseClock(word, hour, minute, second)) return 0;
      continue;
    }
    bool isMonth = false;
    for (int i = 0; i < 12; ++i)
      if (lower.compare(0, 3, kMonths[i]) == 0) month = i + 1, isMonth = true;
    if (isMonth || !IsNumber(word)) continue;
    // strtod: any number of digits; a year past 9999 is read as 9999.
    const double number = std::strtod(word.c_str(), nullptr);
    if (day < 0 && number >= 1 && number <= 31 && word.size() <= 2)
      day = static_cast<int>(number);
    else if (year < 0 && number >= 0)
      year = number < 70 ? 2000 + static_cast<long long>(number)
                         : (number < 100 ? 1900 + static_cast<long long>(number)
                                         : (number < kLatestYear ? static_cast<long long>(number) : kLatestYear));
  }
  if (day < 0 || month < 0 || year < 0 || hour < 0) return 0;
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                             hour * 3600LL + minute * 60LL + second);
}

bool ParseCookieLine(const std::string& line, const std::string& url, double now, Cookie& cookie) {
  const std::vector<std::string> parts = base::Split(line, ';');
  if (parts.empty()) return false;
  const auto eq = parts[0].find('=');
  if (eq == std::string::npos) return false;
  cookie = Cookie{};
  cookie.name = base::Trimmed(parts[0].substr(0, eq));
  cookie.value = base::Trimmed(parts[0].substr(eq + 1));
  if (cookie.name.empty()) return false;
  cookie.domain = HostOf(url);
  bool maxAgeSeen = false;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string attribute = base::Trimmed(parts[i]);
    const auto split = attribute.find('=');
    const std::string key = base::AsciiLower(base::Trimmed(attribute.substr(0, split)));
    const std::string value = split == std::string::npos ? std::string() : base::Trimmed(attribute.substr(split + 1));
    if (key == "domain" && !value.empty()) {
      cookie.domain = base::AsciiLower(value[0] == '.' ? value : "." + value);
    } else if (key == "path" && !value.empty()) {
      cookie.path = value;
    } else if (key == "expires" && !maxAgeSeen) {
      cookie.expires = ParseHttpDate(value);
    } else if (key == "max-age" && IsNumber(value)) {
      maxAgeSeen = true;
      const double seconds = std::atof(value.c_str());
      cookie.expires = seconds <= 0 ? 1 : now + seconds;  // 1: long past, so the cookie goes
    } else if (key == "secure") {
      cookie.secure = true;
    } else if (key == "httponly") {
      cookie.httpOnly = true;
    } else if (key == "samesite") {
      const std::string lower = base::AsciiLower(value);
      if (lower == "strict") cookie.sameSite = "Strict";
      if (lower == "lax") cookie.sameSite = "Lax";
      if (lower == "none") cookie.sameSite = "None";
    }
  }
  return !cookie.domain.empty();
}

std::string WriteCookieFile(const std::vector<Cookie>& cookies) {
  std::string text = std::string(kFileHeader) + "\n# Written by node.dll; edit with care.\n\n";
  for (const Cookie& c : cookies) {
    if (!IsWritable(c)) continue;
    const bool subdomains = !c.domain.empty() && c.domain[0] == '.';
    text += AttributesLine(c);
    text += (c.httpOnly ? "#HttpOnly_" : "") + c.domain + "\t" + (subdomains ? "TRUE" : "FALSE") + "\t" + c.path +
            "\t" + (c.secure ? "TRUE" : "FALSE") + "\t" +
            std::to_string(static_cast<long long>(std::floor(KeptExpiry(c.expires)))) + "\t" + c.name + "\t" + c.value +
            "\n";
  }
  return text;
}

namespace {

// One line of the file as a cookie; false when it is not a cookie line.
bool ReadCookieLine(std::string line, Cookie& cookie) {
  bool httpOnly = false;
  if (line.rfind("#HttpOnly_", 0) == 0) {
    httpOnly = true;
    line.erase(0, 10);
  }
  const std::vector<std::string> fields = base::Split(line, '\t');
  if (fields.size() != 7 || fields[0].empty() || !IsNumber(fields[4])) return false;
  const std::string& subdomains = fields[1];
  const std::string& secure = fields[3];
  if ((subdomains != "TRUE" && subdomains != "FALSE") || (secure != "TRUE" && secure != "FALSE")) return false;
  cookie = Cookie{};
  cookie.domain = base::AsciiLower(fields[0]);
  if (subdomains == "TRUE" && cookie.domain[0] != '.') cookie.domain = "." + cookie.domain;
  if (subdomains == "FALSE" && cookie.domain[0] == '.') cookie.domain.erase(0, 1);
  cookie.path = fields[2].empty() ? "/" : fields[2];
  cookie.secure = secure == "TRUE";
  cookie.expires = KeptExpiry(std::strtod(fields[4].c_str(), nullptr));
  cookie.name = fields[5];
  cookie.value = fields[6];
  cookie.httpOnly = httpOnly;
  return IsWritable(cookie);
}

}  // namespace

bool ReadCookieFile(const std::string& text, std::vector<Cookie>& cookies) {
  // A file with the header is a cookie file: a line it cannot read costs that
  // cookie only. Without the header, one such line means the file is not the
  // jar's, and it is left alone.
  const bool headed = text.rfind(kFileHeader, 0) == 0;
  std::vector<Cookie> read;
  // The attributes line before a cookie's line; any other line ends it.
  Cookie attributes;
  bool attributesPending = false;
  for (std::string line : base::Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool hadAttributes = attributesPending;
    attributesPending = false;
    if (line.rfind(kAttributesPrefix, 0) == 0) {
      attributes = Cookie{};
      ReadAttributesLine(line, attributes);
      attributesPending = true;
      continue;
    }
    if (base::Trimmed(line).empty() || (line[0] == '#' && line.rfind("#HttpOnly_", 0) != 0)) continue;
    Cookie cookie;
    if (ReadCookieLine(line, cookie)) {
      if (hadAttributes) {
        cookie.sameSite = attributes.sameSite;
        cookie.partitionSite = attributes.partitionSite;
        cookie.crossSiteAncestor = attributes.crossSiteAncestor;
      }
      read.push_back(std::move(cookie));
    } else if (!headed) {
      return false;
    }
  }
  cookies = std::move(read);
  return true;
}

namespace {

// A field of a protocol object, or `fallback` where it is missing or of another type.
std::string TextField(const nlohmann::json& object, const char* key, const std::string& fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool FlagField(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}
double NumberField(const nlohmann::json& object, const char* key, double fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace

Cookie CookieFromProtocol(const nlohmann::json& c) {
  Cookie cookie;
  if (!c.is_object()) return cookie;
  cookie.name = TextField(c, "name", "");
  cookie.value = TextField(c, "value", "");
  cookie.domain = TextField(c, "domain", "");
  cookie.path = TextField(c, "path", "/");
  cookie.secure = FlagField(c, "secure");
  cookie.httpOnly = FlagField(c, "httpOnly");
  const double expires = NumberField(c, "expires", -1.0);
  cookie.expires = FlagField(c, "session") || expires <= 0 ? 0 : expires;
  const std::string sameSite = TextField(c, "sameSite", "");
  if (IsSameSiteValue(sameSite)) cookie.sameSite = sameSite;
  // The partition key: an object in today's protocol, its site alone before.
  const auto key = c.find("partitionKey");
  if (key != c.end() && key->is_object()) {
    cookie.partitionSite = TextField(*key, "topLevelSite", "");
    cookie.crossSiteAncestor = FlagField(*key, "hasCrossSiteAncestor");
  } else if (key != c.end() && key->is_string()) {
    cookie.partitionSite = key->get<std::string>();
  }
  return cookie;
}

bool SameCookie(const Cookie& a, const Cookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path && a.partitionSite == b.partitionSite;
}

nlohmann::json CookieToProtocol(const Cookie& cookie) {
  nlohmann::json p = {{"name", cookie.name},
                      {"value", cookie.value},
                      {"path", cookie.path},
                      {"secure", cookie.secure},
                      {"httpOnly", cookie.httpOnly}};
  if (!cookie.domain.empty() && cookie.domain[0] == '.')
    p["domain"] = cookie.domain;
  else
    p["url"] = std::string(cookie.secure ? "https://" : "http://") + cookie.domain + cookie.path;
  if (cookie.expires > 0) p["expires"] = cookie.expires;
  if (!cookie.sameSite.empty()) p["sameSite"] = cookie.sameSite;
  if (!cookie.partitionSite.empty())
    p["partitionKey"] = {{"topLevelSite", cookie.partitionSite}, {"hasCrossSiteAncestor", cookie.crossSiteAncestor}};
  return p;
}

}  // namespace engine
