// Text conversions with code page 936 fixed, under a code-page-936 system.
#include <gtest/gtest.h>

#include <cstring>

#include "webview/text_conversions.h"

namespace webview {
namespace {

Bytes WideBytes(const wchar_t* text, bool withTerminator) {
  const std::size_t units = std::wcslen(text) + (withTerminator ? 1 : 0);
  Bytes bytes(units * 2);
  std::memcpy(bytes.data(), text, bytes.size());
  return bytes;
}

TEST(Conversions, ChineseTextRoundTrips) {
  const std::string text = "网页标题：中文 Title";  // code page 936 bytes (compiler flags)
  const Bytes wide = TextToWide(text);
  EXPECT_EQ(wide, WideBytes(L"网页标题：中文 Title", true));
  EXPECT_EQ(WideToText(reinterpret_cast<const wchar_t*>(WideBytes(L"网页标题：中文 Title", true).data())), text);
  EXPECT_EQ(WideBytesToText(wide), text);
  EXPECT_EQ(Utf8ToText(TextToUtf8(text).c_str()), text);
  EXPECT_EQ(TextToUtf8("中文"), std::string(u8"中文"));
}

TEST(Conversions, EdgeCases) {
  EXPECT_EQ(TextToUtf8("plain ascii 123"), "plain ascii 123");
  EXPECT_EQ(TextToWide(""), WideBytes(L"", true)) << "an empty text still carries its terminator";
  EXPECT_EQ(WideToText(nullptr), "");
  EXPECT_EQ(Utf8ToText(nullptr), "");
  EXPECT_EQ(WideBytesToText({}), "");
  // A byte count that is odd ignores the half unit; a NUL unit ends the text.
  Bytes odd = WideBytes(L"ab", false);
  odd.push_back('x');
  EXPECT_EQ(WideBytesToText(odd), "ab");
  EXPECT_EQ(WideBytesToText(WideBytes(L"ab", true)), "ab");
  // Characters code page 936 cannot hold become its default character.
  EXPECT_EQ(WideToText(L"a\u0E01b"), "a?b");
  // Another code page when one is named.
  EXPECT_EQ(WideToText(L"中", 65001u), std::string(u8"中"));
  EXPECT_EQ(WideBytesToText(TextToWide("\xE4\xB8\xAD", 65001u)), "中");
}

TEST(Conversions, WideArgumentIsAlwaysTerminated) {
  EXPECT_EQ(WideArgument({}).get(), nullptr);
  const Bytes unterminated = WideBytes(L"http://x", false);
  EXPECT_STREQ(WideArgument(unterminated).get(), L"http://x");
  EXPECT_STREQ(WideArgument(WideBytes(L"abc", true)).get(), L"abc");
}

}  // namespace
}  // namespace webview
