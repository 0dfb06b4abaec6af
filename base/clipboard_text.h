// Text on the Windows clipboard (under Wine, the X selection), as UTF-16
// (CF_UNICODETEXT): Windows makes every other text format from it, so other
// programs read it in theirs.
#pragma once
#include <string>
#include <string_view>

namespace base {

// Replaces what the clipboard holds with `text`; false when the clipboard
// cannot be had (another program holds it open) or the text not be placed.
bool PutClipboardText(std::wstring_view text);

// The clipboard's text, up to its first NUL; empty when it holds none or
// cannot be had.
std::wstring ClipboardText();

}  // namespace base
