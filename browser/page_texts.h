// The texts the main window derives from the page and the clock: what the
// address box and the status bar show, what an address opens, the settings'
// values. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace browser {

struct ClockTime {
  int hour = 0, minute = 0, second = 0;
};

struct Date {
  int year = 0, month = 0, day = 0;
};

// The address to load for the text of the address box, spaces already
// removed at both ends: the portal opens as the secure home page.
std::string AddressToLoad(std::string_view typed);
// The address to show for the page's address: the secure home page shows as
// the portal.
std::string DisplayAddress(std::string_view pageAddress);
// " HH:MM:SS：title → address" (full-width colon, arrow between spaces).
std::string StatusLine(const ClockTime& time, std::string_view title, std::string_view address);
// The date as "2018年11月5日": plain numbers, no leading zeros.
std::string TodayText(const Date& date);
// Spaces (and tabs, line breaks) removed at both ends.
std::string TrimSpaces(std::string_view text);

// The stored topmost setting: "真" and "1" mean on, anything else off.
bool TopmostFromSetting(std::string_view value);
// The toolkit's boolean text: "真" or "假".
std::string BooleanText(bool value);

}  // namespace browser
