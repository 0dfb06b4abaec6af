// The clipboard text helpers against the real (under Wine, X) clipboard, read
// and written here with the plain Win32 calls another program would use.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/clipboard_text.h"
#include "tests/support/plain_clipboard.h"

namespace base {
namespace {

using testing_support::PlaceOnPlainClipboard;
using testing_support::PlainClipboardBytes;
using testing_support::PlainClipboardText;

TEST(ClipboardText, WhatIsPutThereOtherProgramsReadAsUnicodeText) {
  for (const std::wstring& text :
       {std::wstring(L"plain"), std::wstring(L"\x4E2D\x6587 \xD83D\xDE00\r\nline"), std::wstring(L"")}) {
    ASSERT_TRUE(PutClipboardText(text));
    EXPECT_EQ(PlainClipboardText(), text);
    EXPECT_EQ(ClipboardText(), text);
  }
  // Windows makes the 8-bit format from it.
  ASSERT_TRUE(PutClipboardText(L"ascii too"));
  EXPECT_EQ(PlainClipboardBytes(CF_TEXT).c_str(), std::string("ascii too"));
}

TEST(ClipboardText, WhatOtherProgramsPutThereIsReadUpToItsNul) {
  const struct {
    const char* what;
    std::wstring placed;
    std::wstring read;
  } cases[] = {
      {"with its NUL", std::wstring(L"from elsewhere\0", 15), L"from elsewhere"},
      {"NUL inside", std::wstring(L"cut\0off\0", 8), L"cut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PlaceOnPlainClipboard(c.placed));
    EXPECT_EQ(ClipboardText(), c.read);
  }
  // An empty clipboard has no text.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(ClipboardText(), L"");
}

}  // namespace
}  // namespace base
