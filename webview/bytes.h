// A byte array: what the UTF-16 operations take and give (two bytes per code
// unit, little-endian) and what a page capture returns.
#pragma once
#include <cstdint>
#include <vector>

namespace webview {

using Bytes = std::vector<std::uint8_t>;

}  // namespace webview
