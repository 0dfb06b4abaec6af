#include "page_texts.h"

#include <cstdio>

#include "browser/addresses.h"

namespace browser {

std::string AddressToLoad(std::string_view typed) {
  return typed == kPortalAddress ? std::string(kSecureHomePageAddress) : std::string(typed);
}

std::string DisplayAddress(std::string_view pageAddress) {
  return pageAddress == kSecureHomePageAddress ? std::string(kPortalAddress) : std::string(pageAddress);
}

std::string StatusLine(const ClockTime& time, std::string_view title, std::string_view address) {
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  std::string line = " ";
  line += clock;
  line += "：";
  line += title;
  line += " → ";
  line += address;
  return line;
}

std::string TodayText(const Date& date) {
  return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
}

std::string TrimSpaces(std::string_view text) {
  constexpr std::string_view kSpaces = " \t\r\n";
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpaces);
  return std::string(text.substr(first, last - first + 1));
}

bool TopmostFromSetting(std::string_view value) { return value == "真" || value == "1"; }

std::string BooleanText(bool value) { return value ? "真" : "假"; }

}  // namespace browser
