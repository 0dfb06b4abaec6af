/*
 * Feeds wire bytes to WsReader in pieces of several sizes and compares the items that come out,
 * written as short strings, with the expected list. Read appends one piece, then calls Next until
 * it asks for more, so frames split at arbitrary places and several frames in one piece take the
 * same path. Each case also bounds what the reader holds, which shows that a message over the
 * limit is dropped while it arrives. The last test checks that buffer room grown for a large
 * message is released later.
 */
#include "engine/protocol/websocket_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "tests/support/websocket_frames.h"

namespace engine {
namespace {

// One unmasked server frame.
std::string Frame(WsOpcode opcode, const std::string& payload, bool final = true) {
  return testing_support::WebSocketFrame(static_cast<int>(opcode), payload, final);
}

// What the reader gives for `wire` fed in pieces of `piece` bytes, as
// "message:TEXT", "oversized:HEAD:SIZE", "ping:TEXT", "close" or "error";
// `held` is the most the reader held at once.
std::vector<std::string> Read(WsReader& reader, const std::string& wire, std::size_t piece, std::size_t& held) {
  std::vector<std::string> items;
  held = 0;
  for (std::size_t at = 0; at < wire.size(); at += piece) {
    reader.Append(std::string_view(wire).substr(at, piece));
    // Measured before Next can consume anything, when the new piece is still wholly in the buffer;
    // the caller's bound therefore has to include one piece.
    held = std::max(held, reader.Held());
    WsReader::Item item;
    for (WsParse parsed; (parsed = reader.Next(item)) != WsParse::kNeedMore;) {
      // An error ends the run: the rest of the wire is not fed, and "error" is the last item.
      if (parsed == WsParse::kError) return items.push_back("error"), items;
      switch (item.kind) {
        case WsReader::Item::Kind::kMessage:
          items.push_back("message:" + item.text);
          break;
        case WsReader::Item::Kind::kOversized:
          items.push_back("oversized:" + item.text + ":" + std::to_string(item.size));
          break;
        case WsReader::Item::Kind::kPing:
          items.push_back("ping:" + item.text);
          break;
        case WsReader::Item::Kind::kClose:
          items.push_back("close");
          break;
      }
    }
  }
  return items;
}

TEST(WsReader, MessagesOverTheLimitAreSkippedAsTheyArriveAndTheNextOnesRead) {
  const std::string big = "{\"id\":7,\"result\":{\"result\":\"" + std::string(100000, 'x') + "\"}}";
  const std::string head = big.substr(0, WsReader::kHeadBytes);
  // The reader's limit is 1024 bytes. In "fragments over together" the first 600 bytes fit and the
  // next 600 make 1200, so the message goes over the limit midway. The ping sent in between still
  // comes out first, as the oversized item, with its total size, is due only after the final
  // fragment. In the case with a short first part, the head must span both fragments, and the 7
  // added to the size is the length of that first part.
  struct Case {
    const char* name;
    std::string wire;
    std::vector<std::string> want;
  } cases[] = {
      {"under the limit",
       Frame(WsOpcode::kText, "{\"id\":1}") + Frame(WsOpcode::kText, "b"),
       {"message:{\"id\":1}", "message:b"}},
      {"one frame over",
       Frame(WsOpcode::kText, big) + Frame(WsOpcode::kText, "after"),
       {"oversized:" + head + ":" + std::to_string(big.size()), "message:after"}},
      {"fragments over together",
       Frame(WsOpcode::kText, big.substr(0, 600), false) + Frame(WsOpcode::kPing, "p") +
           Frame(WsOpcode::kContinuation, big.substr(600, 600), false) +
           Frame(WsOpcode::kContinuation, big.substr(1200), true) + Frame(WsOpcode::kText, "after"),
       {"ping:p", "oversized:" + head + ":" + std::to_string(big.size()), "message:after"}},
      {"fragments under", Frame(WsOpcode::kText, "ab", false) + Frame(WsOpcode::kContinuation, "cd"), {"message:abcd"}},
      {"over, with a short first part",
       Frame(WsOpcode::kText, "{\"id\":3", false) + Frame(WsOpcode::kContinuation, big),
       {"oversized:" + ("{\"id\":3" + big).substr(0, WsReader::kHeadBytes) + ":" + std::to_string(big.size() + 7)}},
      {"close", Frame(WsOpcode::kClose, ""), {"close"}},
      {"continuation first", Frame(WsOpcode::kContinuation, "x"), {"error"}},
      {"big control frame", Frame(WsOpcode::kPing, std::string(200, 'p')), {"error"}},
  };
  // Single bytes split every header and payload; the largest piece, 1 MiB, hands over each of
  // these wires in one Append.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
    for (const Case& c : cases) {
      if (piece == 1 && c.wire.size() > 20000) continue;  // byte by byte: the small cases
      WsReader reader(1024);
      std::size_t held = 0;
      EXPECT_EQ(Read(reader, c.wire, piece, held), c.want) << c.name << " in pieces of " << piece;
      // With pieces of 4096 bytes the bound is 5152, far below the 100031 bytes of the big
      // message, so a reader that gathered it whole would fail here.
      EXPECT_LE(held, 1024 + piece + 32) << c.name << ": the reader held a message over the limit";
    }
  }
}

TEST(WsReader, RoomALargeMessageNeededIsGivenBack) {
  // The limit of 64 MiB lets the 8 MiB message through as an ordinary one, which forces the buffer
  // to grow.
  WsReader reader(64u << 20);
  const std::string large(8u << 20, 'y');
  reader.Append(Frame(WsOpcode::kText, large));
  WsReader::Item item;
  ASSERT_EQ(reader.Next(item), WsParse::kFrame);
  EXPECT_EQ(item.text.size(), large.size());
  reader.Append(Frame(WsOpcode::kText, "small"));
  ASSERT_EQ(reader.Next(item), WsParse::kFrame);
  EXPECT_EQ(item.text, "small");
  EXPECT_EQ(reader.Next(item), WsParse::kNeedMore);
  // Checked only after a small message has been read and the buffer is used up, so the reader has
  // had its chance to shrink.
  EXPECT_LE(reader.Capacity(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace engine
