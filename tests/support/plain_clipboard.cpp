/*
 * Reads and writes clipboard blocks as raw bytes, opening and closing the clipboard within each
 * call, with the text reader built on the byte reader.
 */
#include <windows.h>

#include "tests/support/plain_clipboard.h"

#include <cstring>

namespace testing_support {

std::string PlainClipboardBytes(unsigned format) {
  if (!OpenClipboard(nullptr)) return "<not opened>";
  std::string bytes = "<none>";
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* p = GlobalLock(data)) {
      bytes.assign(static_cast<const char*>(p), GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

std::wstring PlainClipboardText() {
  const std::string bytes = PlainClipboardBytes(CF_UNICODETEXT);
  if (bytes == "<none>" || bytes == "<not opened>") return std::wstring(bytes.begin(), bytes.end());
  // The block can be larger than its text, so it is copied as whole units first and cut at the
  // first NUL afterwards.
  std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
  return wide.substr(0, wide.find(L'\0'));
}

bool PlaceOnPlainClipboard(const std::wstring& units) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The extra byte keeps the size above zero for empty text, yet is too small to add a unit: 3
  // units ask for 7 bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, units.size() * sizeof(wchar_t) + 1);
  bool placed = false;
  if (void* p = block ? GlobalLock(block) : nullptr) {
    std::memcpy(p, units.data(), units.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  }
  // Once SetClipboardData succeeds the system owns the block, so it is freed here only on failure.
  if (!placed && block) GlobalFree(block);
  CloseClipboard();
  return placed;
}

}  // namespace testing_support
