// The product's own constants: where it looks for updates and which
// settings may replace those addresses.
#pragma once
#include <string_view>

namespace updater {

inline constexpr std::string_view kWindowTitle = "自动更新V3_7";
inline constexpr std::string_view kProgramFileName = "update.exe";

// The maker's three update servers, tried in this order.
inline constexpr std::string_view kDefaultServers[3] = {
    "http://update1.kelo-soft.com/88888/",
    "http://update2.kelo-soft.com/88888/",
    "http://update3.kelo-soft.com/88888/",
};
// A well-known public address whose answer means the internet is reachable.
inline constexpr std::string_view kDefaultConnectionCheck = "http://www.baidu.com/";
// Opened by the manual download when no address was stored.
inline constexpr std::string_view kDefaultWebAddress = "http://www.kelo-soft.com/";

namespace setting {
// Hidden settings that replace the addresses above (tests point them at
// servers on this machine).
inline constexpr std::string_view kServers[3] = {"服务器1", "服务器2", "服务器3"};
inline constexpr std::string_view kConnectionCheck = "联网检测";
// The public key lists must be signed with (hexadecimal, see
// signature_text.h). Absent: lists are taken without a signature.
inline constexpr std::string_view kListKey = "更新公钥";
// The serial of the last signed manifest accepted (decimal text, stored
// enciphered): an older signed list replayed by a server is refused.
inline constexpr std::string_view kLastSerial = "更新序号";
}  // namespace setting

}  // namespace updater
