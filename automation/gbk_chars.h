// Walking code page 936 (GBK) text by whole characters. A lead byte
// (0x81-0xFE) followed by a valid trail byte (0x40-0xFE except 0x7F) is one
// double-byte character; every other byte stands alone. Trail bytes can be
// 0x5C (backslash) or 0xA1, so byte-wise scans would misread them.
#pragma once
#include <cstddef>
#include <string_view>

namespace automation {

// Length in bytes (1 or 2) of the character that starts at `pos` (< size).
std::size_t GbkCharLength(std::string_view text, std::size_t pos);

// True when the byte at `pos` is a lead byte without a valid trail byte after it.
bool IsStrayLeadByte(std::string_view text, std::size_t pos);

}  // namespace automation
