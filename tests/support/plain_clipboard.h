// The clipboard as another program sees it, through the plain Win32 calls:
// tests check the product's clipboard code against the system, never
// against itself.
#pragma once
#include <string>

namespace testing_support {

// All bytes of the clipboard's block in `format`; "<none>" when it holds
// none, "<not opened>" when the clipboard cannot be had.
std::string PlainClipboardBytes(unsigned format);
// The clipboard's CF_UNICODETEXT up to its first NUL (or the markers above).
std::wstring PlainClipboardText();
// Replaces the clipboard's contents with exactly these UTF-16 units as
// CF_UNICODETEXT (with a NUL only where `units` has one).
bool PlaceOnPlainClipboard(const std::wstring& units);

}  // namespace testing_support
