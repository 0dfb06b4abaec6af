#include "base/clipboard_text.h"

#include <windows.h>

#include "base/win_handles.h"

namespace base {

namespace {

// Another program may hold the clipboard open for a moment: a few tries.
UniqueClipboard OpenClipboardSoon() {
  UniqueClipboard clipboard = OpenClipboardFor(nullptr);
  for (int tries = 0; !clipboard && tries < 20; ++tries) {
    Sleep(10);
    clipboard = OpenClipboardFor(nullptr);
  }
  return clipboard;
}

}  // namespace

bool PutClipboardText(std::wstring_view text) {
  UniqueGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
  if (!block) return false;
  {
    const UniqueGlobalLock lock = LockGlobal(block.Get());
    if (!lock) return false;
    auto* chars = static_cast<wchar_t*>(lock.Get().data);
    text.copy(chars, text.size());
    chars[text.size()] = L'\0';
  }
  const UniqueClipboard clipboard = OpenClipboardSoon();
  if (!clipboard || !EmptyClipboard()) return false;
  if (!SetClipboardData(CF_UNICODETEXT, block.Get())) return false;
  block.Release();  // the clipboard's now
  return true;
}

std::wstring ClipboardText() {
  const UniqueClipboard clipboard = OpenClipboardSoon();
  if (!clipboard) return {};
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return {};
  const UniqueGlobalLock lock = LockGlobal(data);
  if (!lock) return {};
  // Bounded by the block's size: a program may have placed text without
  // its NUL.
  const std::wstring_view block(static_cast<const wchar_t*>(lock.Get().data), GlobalSize(data) / sizeof(wchar_t));
  return std::wstring(block.substr(0, block.find(L'\0')));
}

}  // namespace base
