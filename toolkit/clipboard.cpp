#include "clipboard.h"

#include <windows.h>

#include "codepage.h"

namespace toolkit {

bool PutTextOnClipboard(std::string_view text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // As UTF-16, which the system offers in every other format too.
  const std::wstring wide = TextToWide(text);
  bool placed = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t))) {
    if (auto* chars = static_cast<wchar_t*>(GlobalLock(block))) {
      wide.copy(chars, wide.size());
      chars[wide.size()] = L'\0';
      GlobalUnlock(block);
      placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!placed) GlobalFree(block);  // the clipboard owns it only once placed
  }
  CloseClipboard();
  return placed;
}

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = WideToText(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace toolkit
