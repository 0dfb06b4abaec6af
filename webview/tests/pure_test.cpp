// The records, headers and text rules of the host that need no Windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "webview/bitmap_file.h"
#include "webview/cookie_pieces.h"
#include "webview/input_flags.h"
#include "webview/proxy_record.h"
#include "webview/redirect_page.h"
#include "webview/resize_border.h"

namespace webview {
namespace {

// Checks the host's plain data code: the byte layout of the proxy record and bitmap header, the
// splitting of cookies, the script of a redirect page, the hit test of the resize border, and the
// unpacking of key, mouse and point values. The tests pass fixed inputs and compare the results
// with values worked out by hand. The two readers rebuild little-endian integers from single
// bytes, so the layout checks depend on neither alignment nor a struct declaration.
std::uint32_t Read32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The range is a start and a length, not a start and an end: 106 and 50 cover bytes 106 to 155.
bool AllZero(const ProxyRecord& r, std::size_t from, std::size_t size) {
  for (std::size_t i = from; i < from + size; ++i)
    if (r[i] != 0) return false;
  return true;
}

TEST(ProxyRecord, FieldsSitAtTheirOffsets) {
  const ProxyRecord r = BuildProxyRecord(4, "proxy.example", 0x11080, "", "secret");
  EXPECT_EQ(Read32(&r[0]), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[4])), "proxy.example");
  // The 13 characters start at byte 4, so the other 87 bytes of the 100-byte field, 17 to 103,
  // must be zero.
  EXPECT_TRUE(AllZero(r, 4 + 13, 100 - 13));
  EXPECT_EQ(Read16(&r[104]), 0x1080);  // only the low 16 bits of the port
  EXPECT_TRUE(AllZero(r, 106, 50)) << "an empty user name leaves its field zero";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[156])), "secret");
  EXPECT_TRUE(AllZero(r, 206, 2));
}

TEST(ProxyRecord, LongTextsAreCutAndStayTerminated) {
  const std::string host(120, 'h');
  const std::string user(70, 'u');
  // Exactly as long as its 50-byte field, the edge case: one character still has to go to make
  // room for the terminator.
  const std::string password(50, 'p');
  const ProxyRecord r = BuildProxyRecord(1, host, 80, user, password);
  // The length is given because the check must not rely on the terminator, which is tested next.
  // Bytes 4 to 102 hold the 99 kept characters and byte 103 the zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[4]), 99), host.substr(0, 99));
  EXPECT_EQ(r[4 + 99], 0);
  EXPECT_EQ(Read16(&r[104]), 80) << "the host must not spill into the port";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[106])), user.substr(0, 49));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[156])), password.substr(0, 49));
  EXPECT_TRUE(AllZero(r, 206, 2));
}

TEST(BitmapHeader, DescribesATopDown32BitPicture) {
  // The 54 bytes are a 14-byte file header and a 40-byte info header. The picture takes 1000 *
  // 3000 * 4 = 12000000 bytes, and the file size adds the 54. The negative height is how the
  // format marks rows stored from the top down.
  const Bytes h = BuildBitmapHeader(1000, 3000);
  ASSERT_EQ(h.size(), 54u);
  EXPECT_EQ(Read16(&h[0]), 0x4D42);
  EXPECT_EQ(Read32(&h[2]), 12000054u);
  EXPECT_EQ(Read32(&h[6]), 0u);
  EXPECT_EQ(Read32(&h[10]), 54u);
  EXPECT_EQ(Read32(&h[14]), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(&h[18])), 1000);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(&h[22])), -3000);
  EXPECT_EQ(Read16(&h[26]), 1);
  EXPECT_EQ(Read16(&h[28]), 32);
  EXPECT_EQ(Read32(&h[30]), 0u);
  EXPECT_EQ(Read32(&h[34]), 12000000u);
  EXPECT_EQ(Read32(&h[38]), 3780u);
  EXPECT_EQ(Read32(&h[42]), 3780u);
  EXPECT_EQ(Read32(&h[46]), 0u);
  EXPECT_EQ(Read32(&h[50]), 0u);
}

TEST(CookieLines, OneLinePerPieceWithEverySpaceRemoved) {
  EXPECT_EQ(
      CookieLines("a = 1; b=two words", "example.com"),
      (std::vector<std::string>{"a=1; domain=.example.com; path=/;", "b=twowords; domain=.example.com; path=/;"}));
  EXPECT_EQ(CookieLines("sid=x;", "h"), (std::vector<std::string>{"sid=x; domain=.h; path=/;"}))
      << "a trailing separator makes no empty cookie";
  EXPECT_TRUE(CookieLines("", "h").empty());
  // A piece made of spaces alone is empty once they are removed, so it is dropped like a missing
  // one.
  EXPECT_TRUE(CookieLines(" ; ", "h").empty());
}

TEST(RedirectPage, WrapsTheUrlInALocationScript) {
  // The ampersand stays as it is, because HTML entities are not decoded inside a script element.
  EXPECT_EQ(RedirectPage("http://127.0.0.1:8080/next?a=1&b=2"),
            "<script>window.location.href='http://127.0.0.1:8080/next?a=1&b=2'</script>");
  EXPECT_EQ(RedirectPage(""), "<script>window.location.href=''</script>");
}

TEST(RedirectPage, UrlCannotEndTheScriptString) {
  // The page still goes to exactly this address; it cannot run script of the URL's.
  EXPECT_EQ(RedirectPage("http://h/a'b\\c</script>\n"),
            "<script>window.location.href='http://h/a\\'b\\\\c\\x3c/script>\\n'</script>");
}

TEST(ResizeBorder, PixelsAnswerTheirEdgeOrCorner) {
  const int w = 400, h = 300;
  // The rows sit on both sides of the limits. The top edge is five pixels deep, so y = 4 hits and
  // y = 5 does not. The bottom right corner reaches ten pixels along each edge: on the bottom row
  // x = 390 is still the corner and x = 389 only the bottom. Points just outside the window, such
  // as x = 400 or x = -1, count as client area.
  const struct {
    int x, y;
    BorderHit hit;
  } cases[] = {
      {w - 1, h - 1, BorderHit::kBottomRight},
      {w - 1, h - 8, BorderHit::kBottomRight},
      {2, 2, BorderHit::kTopLeft},
      {w - 2, 2, BorderHit::kTopRight},
      {2, h - 2, BorderHit::kBottomLeft},
      {200, 0, BorderHit::kTop},
      {200, 4, BorderHit::kTop},
      {200, 5, BorderHit::kClient},
      {0, 150, BorderHit::kLeft},
      {w - 1, 150, BorderHit::kRight},
      {w - 1, h - 11, BorderHit::kRight},
      {w - 11, h - 1, BorderHit::kBottom},
      {w - 10, h - 1, BorderHit::kBottomRight},
      {200, 150, BorderHit::kClient},
      {w, 150, BorderHit::kClient},
      {-1, 150, BorderHit::kClient},
  };
  for (const auto& c : cases) EXPECT_EQ(ResizeBorderHit(c.x, c.y, w, h), c.hit) << "(" << c.x << ", " << c.y << ")";
}

TEST(InputFlags, KeysMouseAndPoints) {
  EXPECT_EQ(KeyFlags(0x00000001), 0u);
  EXPECT_EQ(KeyFlags(0x40000001), 0x4000u) << "held key";
  EXPECT_EQ(KeyFlags(0x01000001), 0x100u) << "extended key";
  // The casts sign-extend the value as a 64-bit lParam would be. Its high word is 0xC100; bit 31
  // is dropped and 0x4100 remains.
  EXPECT_EQ(KeyFlags(static_cast<std::intptr_t>(static_cast<std::int32_t>(0xC1000001))), 0x4100u);

  EXPECT_EQ(MouseFlags(0x0001 | 0x0008), 0x09u);
  EXPECT_EQ(MouseFlags(0x0002 | 0x0004 | 0x0010), 0x16u);
  EXPECT_EQ(MouseFlags(0xFF880000u | 0x0020), 0u) << "wheel delta and X buttons are not key state";

  // The two halves are read differently: the low word 0xFFFF is unsigned and gives 65535, while
  // the high word is signed and gives -1.
  const PackedPoint keyboardMenu = PointFromLParam(-1);
  EXPECT_EQ(keyboardMenu.x, 65535);
  EXPECT_EQ(keyboardMenu.y, -1);
  const PackedPoint p = PointFromLParam((static_cast<std::intptr_t>(300) << 16) | 20);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 300);

  // The delta travels as the 16-bit value 0xFF88 in the high word and must come back with its
  // sign. Key state in the low word, as in the next case, must not change it.
  EXPECT_EQ(WheelDelta(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-120)) << 16), -120);
  EXPECT_EQ(WheelDelta(static_cast<std::uintptr_t>(240) << 16 | 0x0008), 240);
}

}  // namespace
}  // namespace webview
