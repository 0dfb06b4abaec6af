// Reading and writing a file whole. A write goes to a file beside the target
// first and is then moved over it in one step, so a failed write never leaves
// a half-written target. Paths are UTF-16, or 8-bit in the system's code page.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The largest file read whole: more than a 32-bit program (the product) can
// hold in one block next to everything else it keeps.
constexpr long long kMaxWholeFileBytes = 1LL << 30;

// The file's bytes; nothing when it cannot be opened or read to its end, or
// when it is larger than kMaxWholeFileBytes.
std::optional<std::string> ReadWholeFile(const std::wstring& path);
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `bytes` to `path` + ".tmp", flushes it to the disk and moves it over
// `path`; false, with `path` untouched and the temporary file gone, when any
// step fails.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes);
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace base
