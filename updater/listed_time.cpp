/*
 * Converts between the list's local times and UTC file times with calendar arithmetic of its own.
 * ParseListedTime reads up to six numbers, lets SkipSeparator consume what stands between them,
 * then checks the ranges. ListedTimeToUtcFileTime counts days with DaysFromCivil and takes off the
 * zone; FormatListedTime goes the other way through CivilFromDays. ListedTimeToUtcFileTime checks
 * nothing itself, so it relies on a time that has passed the parser's checks.
 */
#include "listed_time.h"

#include <cstdio>
#include <vector>

namespace updater {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsPerDay = 86'400;
constexpr int64_t kListZoneSeconds = 8 * 3600;
// The years a Windows file time can hold in every zone.
constexpr int kFirstYear = 1601, kLastYear = 9999;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so a leap day falls at its end and needs no special case;
  // January and February belong to the year before. 2018-08-26 gives era 5, year of era 18, day of
  // year 178, day of era 6752 and the result 17769.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, by the same March-based years: 17769 gives day of era 6752, year
// 18, day 178, and so 2018-08-26 again. The two must change together.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// 134774 days; added to a day count from 1970 it gives one from 1601.
const int64_t kUnixEpochDaysFrom1601 = -DaysFromCivil(1601, 1, 1);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Skips the separator that may follow number `index` (0 = year); false when
// the text goes on with anything else.
bool SkipSeparator(std::string_view& rest, size_t index) {
  static const std::string_view kDateSeparators[] = {"-", "/", ".", "年", "月"};
  static const std::string_view kTimeSeparators[] = {":", "时", "分", "秒"};
  size_t skipped = 0;
  auto skip = [&](std::string_view separator) {
    if (!StartsWith(rest, separator)) return false;
    rest.remove_prefix(separator.size());
    ++skipped;
    return true;
  };
  if (index < 2) {
    for (auto s : kDateSeparators)
      if (skip(s)) break;
  } else if (index == 2) {
    skip("日");
    if (StartsWith(rest, "T")) skip("T");
  } else {
    for (auto s : kTimeSeparators)
      if (skip(s)) break;
  }
  // Spaces count as separators too: "2018 8 26" is read, and padding after the last number is
  // dropped.
  while (skip(" ")) {
  }
  return skipped > 0 || rest.empty() || index == 2;
}

}  // namespace

std::optional<ListedTime> ParseListedTime(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::vector<int> numbers;
  std::string_view rest = text;
  while (!rest.empty() && numbers.size() < 6) {
    int64_t value = 0;
    size_t digits = 0;
    // Nine digits at most keep the value below 1,000,000,000, which fits an int.
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 9) {
      value = value * 10 + (rest[digits] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    rest.remove_prefix(digits);
    numbers.push_back(static_cast<int>(value));
    if (!SkipSeparator(rest, numbers.size() - 1)) return std::nullopt;
  }
  if (!rest.empty() || numbers.size() < 3) return std::nullopt;
  // Missing time parts become zero: "2018-08-26 8" means 08:00:00.
  numbers.resize(6, 0);
  ListedTime t{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
  // The month is checked before DaysInMonth uses it as an array index. No part can be negative, as
  // no sign is read.
  if (t.year < kFirstYear || t.year > kLastYear || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

int64_t ListedTimeToUtcFileTime(const ListedTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day) + kUnixEpochDaysFrom1601;
  // 1970-01-01 08:00:00 in the list gives 134774 days and 11,644,473,600 seconds, which is
  // midnight UTC.
  const int64_t seconds = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second - kListZoneSeconds;
  return seconds * kTicksPerSecond;
}

std::string FormatListedTime(int64_t utcFileTime) {
  int64_t seconds = utcFileTime / kTicksPerSecond + kListZoneSeconds;
  // Division rounds toward zero, so a negative time with a fraction is moved down to the second it
  // lies in.
  if (utcFileTime % kTicksPerSecond < 0) --seconds;
  int64_t days = seconds / kSecondsPerDay;
  int64_t secondOfDay = seconds % kSecondsPerDay;
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days - kUnixEpochDaysFrom1601, year, month, day);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(year), month, day,
                static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                static_cast<int>(secondOfDay % 60));
  return text;
}

}  // namespace updater
