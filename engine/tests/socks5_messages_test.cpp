/*
 * Checks the SOCKS5 messages as plain byte strings, without sockets, in the order a connection
 * exchanges them: greeting and method choice, login and its status, then requests and replies with
 * an address. The parsers report complete, incomplete or invalid, and say through an output how
 * many bytes they used, so a caller can keep what follows. Composed messages are compared byte for
 * byte with what the protocol puts on the wire.
 */
#include "engine/network/socks5_messages.h"

#include <gtest/gtest.h>

namespace engine {
namespace socks5 {
namespace {

// Takes ints so that values above 127, such as 0xFF, can stand in braces without a narrowing
// error. The result keeps its zero bytes, where a string made from a plain literal would end at
// the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(Socks5Messages, GreetingsAndMethodChoices) {
  struct Case {
    std::string bytes;
    Parsed expected;
    std::vector<std::uint8_t> methods;
  } cases[] = {
      {Bytes({5, 1, 0}), Parsed::kComplete, {0}},
      {Bytes({5, 2, 0, 2, 'x'}), Parsed::kComplete, {0, 2}},  // what follows is left for the next message
      {Bytes({5, 2, 0}), Parsed::kIncomplete, {}},
      {Bytes({5}), Parsed::kIncomplete, {}},
      {Bytes({}), Parsed::kIncomplete, {}},
      {Bytes({4, 1, 0}), Parsed::kInvalid, {}},  // SOCKS4
      {Bytes({4}), Parsed::kInvalid, {}},
      {Bytes({5, 0}), Parsed::kInvalid, {}},  // offers nothing
      {"GET / HTTP/1.1\r\n", Parsed::kInvalid, {}},
  };
  for (const Case& c : cases) {
    std::size_t used = 0;
    std::vector<std::uint8_t> methods;
    ASSERT_EQ(ParseGreeting(c.bytes, used, methods), c.expected) << testing::PrintToString(c.bytes);
    // The outputs mean something only after a complete parse, so the other cases end here.
    if (c.expected != Parsed::kComplete) continue;
    EXPECT_EQ(methods, c.methods);
    // Version byte, count byte, then the methods: {5, 2, 0, 2, 'x'} uses 4 bytes and leaves the
    // 'x'.
    EXPECT_EQ(used, 2 + c.methods.size());
  }
  EXPECT_EQ(Greeting({kMethodLogin}), Bytes({5, 1, 2}));

  std::size_t used = 0;
  std::uint8_t method = 0;
  EXPECT_EQ(MethodChoice(kMethodLogin), Bytes({5, 2}));
  // A refusal is still a well-formed answer. The parser reports it as complete, and the caller has
  // to compare the method with kNoAcceptableMethod.
  ASSERT_EQ(ParseMethodChoice(Bytes({5, 0xFF}), used, method), Parsed::kComplete);
  EXPECT_EQ(method, kNoAcceptableMethod);
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(ParseMethodChoice(Bytes({5}), used, method), Parsed::kIncomplete);
  EXPECT_EQ(ParseMethodChoice(Bytes({1, 0}), used, method), Parsed::kInvalid);
}

TEST(Socks5Messages, LoginFieldsUpTo255BytesAndItsAnswer) {
  std::string message;
  ASSERT_TRUE(Login("kelo", "pa55", message));
  EXPECT_EQ(message, Bytes({1, 4, 'k', 'e', 'l', 'o', 4, 'p', 'a', '5', '5'}));
  ASSERT_TRUE(Login("u", "", message));  // an empty password is still said, as length 0
  EXPECT_EQ(message, Bytes({1, 1, 'u', 0}));

  // Each field's length travels in one byte, so 255 is the longest that fits.
  const std::string longest(255, 'x'), tooLong(256, 'x');
  ASSERT_TRUE(Login(longest, longest, message));
  ASSERT_EQ(message.size(), 1 + 1 + 255 + 1 + 255u);
  EXPECT_EQ(static_cast<std::uint8_t>(message[1]), 255);
  // The password's length byte follows the version, the name's length and 255 name bytes: 1 + 1 +
  // 255 = 257. The cast is needed because a signed char would read 0xFF as -1.
  EXPECT_EQ(static_cast<std::uint8_t>(message[257]), 255);
  // A refused login must leave the output as it was. An empty name is refused too, unlike an empty
  // password.
  message = "unchanged";
  EXPECT_FALSE(Login(tooLong, "p", message));
  EXPECT_FALSE(Login("u", tooLong, message));
  EXPECT_FALSE(Login("", "p", message));
  EXPECT_EQ(message, "unchanged");

  struct Case {
    std::string bytes;
    Parsed expected;
    bool accepted;
  } cases[] = {
      {Bytes({1, 0}), Parsed::kComplete, true},
      {Bytes({1, 1}), Parsed::kComplete, false},
      {Bytes({1, 0xFF}), Parsed::kComplete, false},
      {Bytes({1}), Parsed::kIncomplete, false},
      {Bytes({}), Parsed::kIncomplete, false},
      {Bytes({5, 0}), Parsed::kInvalid, false},  // a SOCKS5 answer where the login's belongs
  };
  for (const Case& c : cases) {
    std::size_t used = 0;
    // Starts as the opposite of the expected answer, so the check passes only if the parser really
    // sets it.
    bool accepted = !c.accepted;
    ASSERT_EQ(ParseLoginStatus(c.bytes, used, accepted), c.expected) << testing::PrintToString(c.bytes);
    if (c.expected == Parsed::kComplete) {
      EXPECT_EQ(accepted, c.accepted);
    }
  }
}

TEST(Socks5Messages, RequestsAndRepliesWithEachAddressType) {
  const std::string v6 = Bytes({0x20, 1, 0xd, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  // Requests and replies share one layout; only the meaning of the code byte differs. The port is
  // big-endian: 0x1F, 0x90 is 31 * 256 + 144 = 8080.
  struct Case {
    std::string bytes;
    Addressed message;
  } cases[] = {
      {Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1F, 0x90}), {kCommandConnect, kAddressIpv4, Bytes({127, 0, 0, 1}), 8080}},
      {Bytes({5, 1, 0, 3, 9, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't', 0, 80}),
       {kCommandConnect, kAddressName, "localhost", 80}},
      {Bytes({5, 0, 0, 4}) + v6 + Bytes({0xFF, 0xFF}), {kSucceeded, kAddressIpv6, v6, 65535}},
  };
  for (const Case& c : cases) {
    std::size_t used = 0;
    Addressed parsed;
    // The added text must not be taken into the message. The localhost case uses 4 + 1 + 9 + 2 =
    // 16 bytes, whatever comes after.
    ASSERT_EQ(ParseAddressed(c.bytes + "rest", used, parsed), Parsed::kComplete) << testing::PrintToString(c.bytes);
    EXPECT_EQ(used, c.bytes.size());
    EXPECT_EQ(parsed.code, c.message.code);
    EXPECT_EQ(parsed.addressType, c.message.addressType);
    EXPECT_EQ(parsed.address, c.message.address);
    EXPECT_EQ(parsed.port, c.message.port);
    std::string composed;
    // The way back must give the same bytes. A name's length byte is not part of Addressed, so
    // Compose derives it from the address.
    ASSERT_TRUE(Compose(c.message, composed));
    EXPECT_EQ(composed, c.bytes);
    // Every shorter prefix, the empty one included, must ask for more data instead of being
    // refused, since TCP may deliver a message in pieces.
    for (std::size_t n = 0; n < c.bytes.size(); ++n)
      EXPECT_EQ(ParseAddressed(c.bytes.substr(0, n), used, parsed), Parsed::kIncomplete) << "first " << n << " bytes";
  }

  const std::string invalid[] = {
      Bytes({4, 1, 0, 1, 127, 0, 0, 1, 0, 80}),  // not version 5
      Bytes({5, 1, 1, 1, 127, 0, 0, 1, 0, 80}),  // reserved byte set
      Bytes({5, 1, 0, 2, 127, 0, 0, 1, 0, 80}),  // no such address type
      Bytes({5, 1, 0, 3, 0, 0, 80}),             // empty name
  };
  for (const std::string& bytes : invalid) {
    std::size_t used = 0;
    Addressed parsed;
    EXPECT_EQ(ParseAddressed(bytes, used, parsed), Parsed::kInvalid) << testing::PrintToString(bytes);
  }

  std::string composed;
  // The address must fit its type: an IPv4 address of 3 bytes, an empty name, a name of 256 bytes
  // and an unknown type are all refused.
  EXPECT_FALSE(Compose({kCommandConnect, kAddressIpv4, "abc", 80}, composed));
  EXPECT_FALSE(Compose({kCommandConnect, kAddressName, "", 80}, composed));
  EXPECT_FALSE(Compose({kCommandConnect, kAddressName, std::string(256, 'a'), 80}, composed));
  EXPECT_FALSE(Compose({kCommandConnect, 9, "abcd", 80}, composed));
  // A failure reply still needs an address to be well formed; it carries IPv4 with four zero bytes
  // and port 0, ten bytes in all.
  EXPECT_EQ(FailureReply(kNotAllowed), Bytes({5, 2, 0, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace socks5
}  // namespace engine
