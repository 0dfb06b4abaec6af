/*
 * Turns addresses, clock values, error names and settings into the texts the window shows, and
 * back where a stored or typed value is read. The functions keep no state. AddressToLoad and
 * DisplayAddress are a pair that must stay inverse for the portal, and FailureStatusLine goes
 * through StatusLine so that both kinds of line share one format.
 */
#include "page_texts.h"

#include <cstdio>

#include "browser/addresses.h"

namespace browser {

std::string AddressToLoad(std::string_view typed) {
  // The whole text must match: the portal address with anything added loads as typed.
  return typed == kPortalAddress ? std::string(kSecureHomePageAddress) : std::string(typed);
}

std::string DisplayAddress(std::string_view pageAddress) {
  return pageAddress == kSecureHomePageAddress ? std::string(kPortalAddress) : std::string(pageAddress);
}

std::string StatusLine(const ClockTime& time, std::string_view title, std::string_view address) {
  char clock[16];
  // Two digits each, zero-padded: 9, 5, 7 gives "09:05:07", which with its terminator takes 9 of
  // the 16 bytes.
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  std::string line = " ";
  line += clock;
  line += "：";
  line += title;
  line += " → ";
  line += address;
  return line;
}

std::string LoadFailureReason(std::string_view networkError) {
  static constexpr struct {
    std::string_view error, reason;
  } kReasons[] = {
      {"net::ERR_NAME_NOT_RESOLVED", "找不到该网站的服务器（域名无法解析）"},
      {"net::ERR_NAME_RESOLUTION_FAILED", "找不到该网站的服务器（域名无法解析）"},
      {"net::ERR_CONNECTION_REFUSED", "服务器拒绝了连接"},
      {"net::ERR_CONNECTION_TIMED_OUT", "连接超时，服务器没有响应"},
      {"net::ERR_TIMED_OUT", "连接超时，服务器没有响应"},
      {"net::ERR_CONNECTION_RESET", "连接被重置"},
      {"net::ERR_CONNECTION_CLOSED", "服务器关闭了连接"},
      {"net::ERR_EMPTY_RESPONSE", "服务器没有发回任何数据"},
      {"net::ERR_ADDRESS_UNREACHABLE", "无法到达该地址"},
      {"net::ERR_INTERNET_DISCONNECTED", "没有连接到网络"},
      {"net::ERR_CERT_AUTHORITY_INVALID", "网站的证书不受信任"},
      {"net::ERR_CERT_COMMON_NAME_INVALID", "网站的证书与网址不符"},
      {"net::ERR_CERT_DATE_INVALID", "网站的证书已过期或尚未生效"},
      {"net::ERR_INVALID_URL", "网址无效"},
      {"net::ERR_ABORTED", "已停止加载"},
  };
  // Exact names go first, so that an expired certificate gets its own words before the general
  // certificate prefix below can claim it.
  for (const auto& r : kReasons)
    if (r.error == networkError) return std::string(r.reason);
  // Every other certificate fault says the same to a reader.
  if (networkError.rfind("net::ERR_CERT_", 0) == 0) return "网站的证书不受信任";
  return "网络错误 " + std::string(networkError);
}

std::string FailureStatusLine(const ClockTime& time, std::string_view reason, std::string_view address) {
  return StatusLine(time, "无法打开网页（" + std::string(reason) + "）", address);
}

std::string CaptionFor(std::string_view title) {
  // Without a title the separator is left out too.
  if (title.empty()) return "Kelo浏览器";
  return std::string(title) + " - Kelo浏览器";
}

std::string ZoomText(int percent) { return std::to_string(percent) + "%"; }

std::string TodayText(const Date& date) {
  return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
}

std::string TrimSpaces(std::string_view text) {
  constexpr std::string_view kSpaces = " \t\r\n";
  const size_t first = text.find_first_not_of(kSpaces);
  // Empty or all-space text ends here; substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpaces);
  // Both positions are inclusive, hence the + 1: for " ab " first is 1, last is 2 and the length
  // is 2.
  return std::string(text.substr(first, last - first + 1));
}

// An empty value, as read for a setting that was never stored, counts as off. The "真" that
// BooleanText writes reads back as on.
bool SwitchFromSetting(std::string_view value) { return value == "真" || value == "1"; }

std::string BooleanText(bool value) { return value ? "真" : "假"; }

}  // namespace browser
