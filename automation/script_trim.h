// The trim of a page script before it is run: spaces at both ends go, the
// ASCII space and the full-width space of code page 936 (0xA1 0xA1). Tabs
// and line breaks stay. The text is walked by whole characters, so a
// double-byte character whose trail byte is 0xA1 is never taken for half a
// space.
#pragma once
#include <string_view>

namespace automation {

std::string_view TrimScriptSpaces(std::string_view script);

}  // namespace automation
