#include "updater/cipher.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace updater {
namespace {

// Keystream bytes: enciphering zero bytes gives the keystream itself.
std::string Keystream(size_t n) {
  const std::string hex = EncipherText(std::string(n, '\0'));
  std::string bytes;
  for (size_t p = 0; p < hex.size(); p += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(p, 2), nullptr, 16)));
  return bytes;
}

TEST(Cipher, KnownStoredKeyNames) {
  // Key names as they stand in every installed settings file (texts in code page 936).
  EXPECT_EQ(EncipherText("软件名称"), "6065A482C7E3FAF2");
  EXPECT_EQ(EncipherText("手动下载"), "625EAED3CBDA9DEC");
  EXPECT_EQ(EncipherText("版本md5").size(), 14u);
}

TEST(Cipher, RoundTripsAndOutputForm) {
  std::string everyByte;
  for (int r = 0; r < 3; ++r)
    for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  const std::string texts[] = {"a", "Quorin自动更新系统V3", std::string(300, 'x'), everyByte,
                               "http://127.0.0.1:8080/88888/ 空格 ~~~"};
  for (const std::string& text : texts) {
    const std::string hex = EncipherText(text);
    EXPECT_EQ(hex.size(), 2 * text.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    EXPECT_EQ(DecipherText(hex), text);
    std::string lower = hex;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(DecipherText(lower), text);
  }
}

TEST(Cipher, StreamDiffersAcrossPositionsAndKeys) {
  // A long text wraps the stream index; the same byte must not give one value everywhere.
  const std::string hex = EncipherText(std::string(600, 'x'));
  EXPECT_NE(hex.substr(0, 40), hex.substr(512, 40));
  EXPECT_NE(EncipherText("same text", "key one"), EncipherText("same text", "key two"));
  EXPECT_EQ(DecipherText(EncipherText("same text", ""), ""), "same text");
}

TEST(Cipher, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(EncipherText(""), "");
  EXPECT_EQ(DecipherText(""), "");
}

TEST(Cipher, HandEditedValuesFollowTheDigitRule) {
  const std::string k = Keystream(3);
  auto byte = [](int value) { return static_cast<char>(value & 0xFF); };
  struct Case {
    const char* hex;
    std::string expected;
  } cases[] = {
      // A non-hex character counts -2; an odd final character is a pair of its own.
      {"G0", std::string(1, byte((-2 * 16 + 0) ^ k[0]))},
      {"0z", std::string(1, byte((0 - 2) ^ k[0]))},
      {"zz", std::string(1, byte((-2 * 16 - 2) ^ k[0]))},
      {"414", std::string{byte(0x41 ^ k[0]), byte(0x04 ^ k[1])}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecipherText(c.hex), c.expected) << c.hex;
}

TEST(Cipher, DecipheredTextEndsAtFirstZeroByte) {
  EXPECT_EQ(DecipherText(EncipherText(std::string("ab\0cd", 5))), "ab");
}

}  // namespace
}  // namespace updater
