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
// Why a page could not be opened, in plain words, for the engine's network
// error name ("net::ERR_CONNECTION_REFUSED"); the name itself for errors
// without words of their own.
std::string LoadFailureReason(std::string_view networkError);
// " HH:MM:SS：无法打开网页（reason）→ address".
std::string FailureStatusLine(const ClockTime& time, std::string_view reason, std::string_view address);
// The title bar's text: the page's title before the program's name.
std::string CaptionFor(std::string_view title);
// The zoom level as the window shows it: "125%".
std::string ZoomText(int percent);

// The date as "2018年11月5日": plain numbers, no leading zeros.
std::string TodayText(const Date& date);
// Spaces (and tabs, line breaks) removed at both ends.
std::string TrimSpaces(std::string_view text);

// A stored switch ("置顶", "最大化"): "真" and "1" mean on, anything else off.
bool SwitchFromSetting(std::string_view value);
inline bool TopmostFromSetting(std::string_view value) { return SwitchFromSetting(value); }
// The toolkit's boolean text: "真" or "假".
std::string BooleanText(bool value);

}  // namespace browser
