/*
 * Passes text to and from the clipboard as UTF-16, converting to code page 936 at this boundary.
 */
#include "clipboard.h"

#include "base/clipboard_text.h"
#include "codepage.h"

namespace toolkit {

bool PutTextOnClipboard(std::string_view text) { return base::PutClipboardText(TextToWide(text)); }

std::string ClipboardText() { return WideToText(base::ClipboardText()); }

}  // namespace toolkit
