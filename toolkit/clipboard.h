// Text on the clipboard, in the programs' code page 936.
#pragma once
#include <string>
#include <string_view>

namespace toolkit {

bool PutTextOnClipboard(std::string_view text);
// The clipboard's text, or an empty text when it holds none.
std::string ClipboardText();

}  // namespace toolkit
