// Times in the update list: written as the local time of UTC+8 in one of a
// few common forms. Compared and stored as UTC file times (100 ns units since
// 1601-01-01), so machines in any zone agree on them. Pure code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace updater {

struct ListedTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads 2018-08-26 08:57:30, 2018/8/26 8:57:30, 2018.08.26 08:57:30 and
// 2018年8月26日8时57分30秒 (the time part may be missing or shortened);
// nothing for any other text, an impossible date or a year outside
// 1601-9999.
std::optional<ListedTime> ParseListedTime(std::string_view text);

// The UTC+8 time as a UTC file time (8 hours earlier).
int64_t ListedTimeToUtcFileTime(const ListedTime& time);

// The UTC+8 form, as the publisher writes it: 2018-08-26 08:57:30.
std::string FormatListedTime(int64_t utcFileTime);

}  // namespace updater
