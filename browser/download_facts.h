// What the download prompt says about a file a page wants to save: its name
// as the address gives it, the site it comes from, its size when the address
// itself holds the data, and whether it is a program or script that would
// run when opened. Pure code; names and addresses are UTF-8.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace browser {

// The file name the address suggests: its path's last part, percent-decoded,
// without characters a Windows file name cannot hold; "下载" (UTF-8) when
// the address names none (a data: or blob: address, a bare site).
std::string DownloadFileName(std::string_view url);
// "scheme://host[:port]" of an http, https or ftp address; empty for others.
std::string SiteOf(std::string_view url);
// The number of bytes a data: address holds (base64 decoded, or percent
// decoded); nothing for other addresses or a malformed one.
std::optional<std::uint64_t> DataUrlSize(std::string_view url);
// "512 字节", "1.5 KB", "2.0 MB", "1.2 GB" (code page 936 text).
std::string SizeText(std::uint64_t bytes);
// A program, script or shortcut Windows runs when the file is opened (by
// its extension, as Windows reads it: trailing dots and spaces dropped).
bool IsProgramOrScript(std::string_view fileName);

}  // namespace browser
