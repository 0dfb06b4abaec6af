/*
 * Checks text handling in memory: conversion between UTF-8 and UTF-16, the charset chosen for
 * bodies that declare none, line ends, two stores that hand out ids for texts, and the matching of
 * request overrides by URL. Both stores answer an id that no longer holds a text with null;
 * EngineStrings drops a text when told to, ScriptValues by itself as newer ones arrive. Each test
 * builds its own objects, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/script_values.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"

namespace engine {
namespace {

TEST(TextUtf, RoundTripsIncludingSurrogatesAndReplacesBadBytes) {
  // The last text begins with a zero character, so a conversion that stopped at a terminator would
  // lose the "x".
  const std::u16string texts[] = {u"", u"abc", u"标题 中文", u"\U0001F600 smile", std::u16string(1, u'\0') + u"x"};
  for (const auto& text : texts) EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  // The literal is split because a hex escape takes every hex digit after it, and the "a" would
  // become part of the number.
  EXPECT_EQ(Utf8ToUtf16("\xFF"
                        "a"),
            u"\uFFFD"
            u"a");
  // Half a surrogate pair has no UTF-8 form. It turns into the bytes of U+FFFD, so such a text
  // does not survive the round trip.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// What IsUtf8 rejects is never decoded as a character: each byte that does
// not start a valid sequence becomes U+FFFD and the text goes on after it.
TEST(TextUtf, InvalidBytesBecomeReplacementsAndTheRestIsKept) {
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xE4\xB8", u"\uFFFD\uFFFD"},                      // cut in the middle of a character
      {"a\xE4\xB8", u"a\uFFFD\uFFFD"},                    // cut at the very end
      {"\xE4\xB8z", u"\uFFFD\uFFFDz"},                    // cut, with text after it
      {"\xC0\xAF/", u"\uFFFD\uFFFD/"},                    // an overlong "/"
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // a three-byte overlong "/"
      {"\xED\xA0\x80x", u"\uFFFD\uFFFD\uFFFDx"},          // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},            // a four-byte character cut short
      {"\xE7\x9B\xAE\xFF", u"\u76EE\uFFFD"},
  };
  // The validator and the decoder have to agree on what is malformed. In the last case the first
  // three bytes form a whole character and stay one; only the 0xFF after them is replaced.
  for (const auto& c : cases) {
    EXPECT_FALSE(IsUtf8(c.bytes)) << c.bytes;
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.bytes;
  }
}

TEST(TextUtf, UndeclaredBodiesGetUtf8OnlyWhenTheyAreUtf8) {
  const struct {
    const char* body;
    const char* charset;
  } cases[] = {
      {"plain <b>ascii</b>", ""},
      {"\xE7\x9B\xAE\xE6\xA0\x87", "utf-8"},  // 目标 in UTF-8
      {"\xC4\xBF\xB1\xEA", "GBK"},            // 目标 in code page 936
      {"\xC0\xAF", "GBK"},                    // an overlong "/"
      {"\xED\xA0\x80", "GBK"},                // a surrogate
      {"\xF4\x90\x80\x80", "GBK"},            // past U+10FFFF
      {"\xE7\x9B", "GBK"},                    // cut short
      {"\xF0\x9F\x98\x80 smile", "utf-8"},
  };
  // The second argument is the fallback for bodies that are not UTF-8. Pure ASCII gets no charset,
  // as it reads the same either way. The whole body decides: \xC4\xBF alone would be a valid UTF-8
  // pair, but \xB1 cannot start a character, so that body gets the fallback.
  for (const auto& c : cases) EXPECT_EQ(UndeclaredCharset(c.body, "GBK"), c.charset) << c.body;
}

TEST(TextUtf, LineEndsAreWindowsOnesOnTheWayOutAndThePagesOnTheWayIn) {
  const struct {
    const char* text;
    const char* windows;
    const char* page;
  } cases[] = {
      {"", "", ""},
      {"one line", "one line", "one line"},
      {"a\nb\n", "a\r\nb\r\n", "a\nb\n"},
      {"a\r\nb", "a\r\nb", "a\nb"},
      {"a\rb\r", "a\r\nb\r\n", "a\nb\n"},
      {"\r\n\r\n\n", "\r\n\r\n\r\n", "\n\n\n"},
      {"\n\r", "\r\n\r\n", "\n\n"},
      {u8"中\n文", u8"中\r\n文", u8"中\n文"},
  };
  for (const auto& c : cases) {
    // A "\r\n" counts as one line end and must not grow into "\r\r\n", while "\n\r" is two. So
    // "\r\n\r\n\n" holds three line ends in either form.
    EXPECT_EQ(WithWindowsLineEnds(c.text), c.windows) << c.text;
    EXPECT_EQ(WithPageLineEnds(c.text), c.page) << c.text;
  }
}

TEST(EngineStrings, HandlesLiveUntilDeletedAndStaleOnesMiss) {
  EngineStrings strings;
  const auto a = strings.Create(u"中文");
  EXPECT_EQ(std::u16string(strings.Utf16(a)), u"中文");
  EXPECT_STREQ(strings.Utf8(a), "\xE4\xB8\xAD\xE6\x96\x87");
  // An empty text is still a live one: it reads as "", not as null. Utf8 was already read above,
  // so the next check also shows that Set replaces what it returns.
  EXPECT_TRUE(strings.Set(a, u""));
  EXPECT_STREQ(strings.Utf8(a), "");
  strings.Delete(a);
  EXPECT_EQ(strings.Utf16(a), nullptr);
  EXPECT_EQ(strings.Utf8(a), nullptr);
  EXPECT_FALSE(strings.Set(a, u"x"));
  EXPECT_NE(strings.Create(u"b"), a);  // ids are not reused
  EXPECT_EQ(strings.Utf16(0), nullptr);
}

TEST(ScriptValues, ValuesExpireAfterCapacityNewerOnes) {
  ScriptValues values;
  const auto first = values.Add(u"first");
  EXPECT_EQ(std::u16string(values.Text(first)), u"first");
  // With the first value this makes exactly kCapacity, which all still fit; the next Add pushes
  // out the oldest.
  for (size_t i = 0; i < ScriptValues::kCapacity - 1; ++i) values.Add(u"x");
  EXPECT_NE(values.Text(first), nullptr);
  values.Add(u"one more");
  EXPECT_EQ(values.Text(first), nullptr);
  // Ids that were never handed out, be they zero, negative or far too large, must miss like
  // expired ones.
  EXPECT_EQ(values.Text(0), nullptr);
  EXPECT_EQ(values.Text(-5), nullptr);
  EXPECT_EQ(values.Text(1 << 30), nullptr);
}

TEST(ScriptValues, LargeValuesExpireOnceTheirBytesPassTheBound) {
  ScriptValues values;
  const auto small = values.Add(u"small");
  const std::u16string megabyte(std::size_t{1} << 19, u'v');  // 1 MiB of UTF-16
  std::vector<std::int64_t> large;
  large.reserve(100);
  // The checks below need these 100 MiB to pass the byte bound. If kByteCapacity is raised that
  // far, nothing large expires and the loop has to grow with it.
  for (int i = 0; i < 100; ++i) large.push_back(values.Add(megabyte));
  EXPECT_LE(values.KeptBytes(), ScriptValues::kByteCapacity);
  EXPECT_EQ(values.Text(small), nullptr) << "older values read empty";
  EXPECT_EQ(values.Text(large.front()), nullptr);
  ASSERT_NE(values.Text(large.back()), nullptr);
  EXPECT_EQ(std::u16string(values.Text(large.back())), megabyte);
  const std::size_t readable = static_cast<std::size_t>(
      std::count_if(large.begin(), large.end(), [&](std::int64_t id) { return values.Text(id) != nullptr; }));
  // Each value costs two bytes per UTF-16 unit, so a bound of 8 MiB, for example, would leave 8 of
  // them readable.
  EXPECT_EQ(readable, ScriptValues::kByteCapacity / (megabyte.size() * 2)) << "the newest ones, as many as fit";

  // One value larger than the bound alone is still answered.
  const auto huge = values.Add(std::u16string(ScriptValues::kByteCapacity, u'h'));
  // The value has kByteCapacity units and so takes twice the bound in bytes. The newest value is
  // kept whatever its size, and everything older goes.
  EXPECT_NE(values.Text(huge), nullptr);
  EXPECT_EQ(values.Text(large.back()), nullptr);
  // Small values after it push it out in turn, and the count bound holds.
  for (std::size_t i = 0; i < ScriptValues::kCapacity; ++i) values.Add(u"x");
  EXPECT_EQ(values.Text(huge), nullptr);
  // Each "x" counts as one unit of two bytes, with no terminator added. This also needs kCapacity
  // * 2 to stay within the byte bound.
  EXPECT_EQ(values.KeptBytes(), ScriptValues::kCapacity * 2);
}

}  // namespace
}  // namespace engine

#include "engine/network/request_overrides.h"

namespace engine {
namespace {

// The given URL may lack the root slash, carry a fragment, or hold raw UTF-8 and spaces; the
// browser's form has these settled. The case of percent escapes does not matter, but path and
// query must agree.
TEST(RequestOverrides, UrlsMatchAsTheBrowserWritesThem) {
  struct Case {
    const char* given;
    const char* requested;
    bool same;
  } cases[] = {
      {"http://h/a", "http://h/a", true},
      {"http://h", "http://h/", true},
      {"http://h/page#part", "http://h/page", true},
      {"http://kelo.example/\xE7\x9B\xAE/", "http://kelo.example/%E7%9B%AE/", true},
      {"http://h/a b", "http://h/a%20b", true},
      {"http://h/%e7", "http://h/%E7", true},
      {"http://h/a", "http://h/b", false},
      {"http://h/a?x=1", "http://h/a?x=2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameRequestUrl(c.given, c.requested), c.same) << c.given;
  RequestOverrides overrides;
  overrides.Add({RequestOverride::Kind::kPost, "http://h/form", "a=1"});
  // A miss leaves the stored override in place for the request it was meant for.
  EXPECT_FALSE(overrides.Take("http://h/other"));
  const auto taken = overrides.Take("http://h/form");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->body, "a=1");
  // Take removes what it returns, so one override serves one request.
  EXPECT_TRUE(overrides.Empty());
}

}  // namespace
}  // namespace engine
