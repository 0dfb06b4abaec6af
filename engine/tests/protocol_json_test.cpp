// Protocol messages whose page text holds half of a UTF-16 pair.
#include <gtest/gtest.h>

#include "engine/protocol/protocol_json.h"

namespace engine {
namespace {

struct Case {
  const char* text;
  const char* wanted;
};

TEST(ProtocolJson, LoneSurrogateEscapesBecomeReplacementCharacters) {
  const Case cases[] = {
      {R"("ab\ud83d")", R"("ab\ufffd")"},                        // high half at the end
      {R"("\ud83dx")", R"("\ufffdx")"},                          // high half before a letter
      {R"("\ude00")", R"("\ufffd")"},                            // low half alone
      {R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")"},    // a half, then a whole pair
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},                // a whole pair stays
      {R"("\uD83D\uDE00 \u00e9")", R"("\uD83D\uDE00 \u00e9")"},  // capitals, other escapes
      {R"("\\ud83d")", R"("\\ud83d")"},                          // an escaped backslash, no escape
      {R"("\"\ud83d\n")", R"("\"\ufffd\n")"},                    // among other escapes
      {R"("\u12")", R"("\u12")"},                                // cut short: left to the reader
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceLoneSurrogateEscapes(c.text), c.wanted) << c.text;
}

TEST(ProtocolJson, AMessageWithALoneHalfIsKept) {
  const nlohmann::json message =
      ParseProtocolMessage(R"({"id":7,"result":{"result":{"type":"string","value":"ab\ud83d"}}})");
  ASSERT_TRUE(message.is_object());
  EXPECT_EQ(message["id"], 7);
  EXPECT_EQ(message["result"]["result"]["value"].get<std::string>(), "ab\xEF\xBF\xBD");
  EXPECT_EQ(ParseProtocolMessage(R"({"v":"\ud83d\ude00"})")["v"].get<std::string>(), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(ParseProtocolMessage("{\"v\":").is_discarded());
  EXPECT_TRUE(ParseProtocolMessage(R"({"v":"\ud83d)").is_discarded());
}

}  // namespace
}  // namespace engine
