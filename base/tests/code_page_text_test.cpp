#include "base/code_page_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

struct Case {
  const char* name;
  unsigned codePage;
  std::string text;
  std::wstring wide;
};

// clang-format off
const Case kRoundTrips[] = {
  {"empty",               kCodePage936,  "",                          L""},
  {"ascii",               kCodePage936,  "abc 123",                   L"abc 123"},
  {"chinese in 936",      kCodePage936,  "\xD6\xD0\xCE\xC4",          L"\x4E2D\x6587"},
  {"backslash trail",     kCodePage936,  "\x81\x5C",                  L"\x4E57"},
  {"embedded NUL",        kCodePage936,  std::string("a\0b", 3),      std::wstring(L"a\0b", 3)},
  {"chinese in UTF-8",    kCodePageUtf8, "\xE4\xB8\xAD\xE6\x96\x87",  L"\x4E2D\x6587"},
  {"beyond the BMP",      kCodePageUtf8, "\xF0\x9F\x98\x80",          L"\xD83D\xDE00"},
};
// clang-format on

TEST(CodePageText, ConvertsBothWays) {
  for (const Case& c : kRoundTrips) {
    EXPECT_EQ(ToUtf16(c.text, c.codePage), c.wide) << c.name;
    EXPECT_EQ(FromUtf16(c.wide, c.codePage), c.text) << c.name;
  }
}

TEST(CodePageText, InvalidInputIsReplacedNeverCut) {
  // A stray lead byte at the end, and UTF-8 that is cut off, still give text
  // for everything before them.
  const std::wstring strayLead = ToUtf16("ab\x81", kCodePage936);
  ASSERT_GE(strayLead.size(), 3u);
  EXPECT_EQ(strayLead.substr(0, 2), L"ab");
  const std::wstring cutUtf8 = ToUtf16("ab\xE4\xB8", kCodePageUtf8);
  ASSERT_GE(cutUtf8.size(), 3u);
  EXPECT_EQ(cutUtf8.substr(0, 2), L"ab");
  // A character code page 936 lacks becomes its default character.
  EXPECT_EQ(FromUtf16(L"a\x00E9z", kCodePage936).front(), 'a');
  EXPECT_EQ(FromUtf16(L"a\x0E01z", kCodePage936), "a?z");
}

}  // namespace
}  // namespace base
