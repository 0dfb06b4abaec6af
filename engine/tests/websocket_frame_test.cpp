/*
 * Checks the framing code in both directions: frames built by AppendClientFrame are read back with
 * TakeFrame, and server frames built here by hand go through TakeFrame whole, cut short and
 * malformed. TakeFrame moves the caller's offset past a frame it takes, so one buffer can yield
 * several frames in turn. Joining fragments is tested on WsMessageAssembler directly, with no wire
 * bytes, and the handshake answer against one known pair.
 */
#include "engine/protocol/websocket_frame.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A server frame as the browser sends it: unmasked.
std::string ServerFrame(WsOpcode opcode, const std::string& payload, bool final = true) {
  std::string out;
  out.push_back(static_cast<char>((final ? 0x80 : 0) | static_cast<int>(opcode)));
  // The second byte holds a length up to 125 itself; 126 and 127 announce a 16-bit or a 64-bit
  // length, high byte first. A payload of 300 bytes gives 126, 0x01, 0x2C.
  if (payload.size() < 126) {
    out.push_back(static_cast<char>(payload.size()));
  } else if (payload.size() <= 0xFFFF) {
    out.push_back(126);
    out.push_back(static_cast<char>(payload.size() >> 8));
    out.push_back(static_cast<char>(payload.size()));
  } else {
    out.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(uint64_t(payload.size()) >> shift));
  }
  return out + payload;
}

TEST(WebSocketFrame, ClientFramesAreMaskedAndParseBack) {
  // The sizes sit on both sides of each change of length form: 125 and 126, 65535 and 65536.
  for (size_t size : {0u, 5u, 125u, 126u, 65535u, 65536u, 300000u}) {
    std::string payload(size, 'x');
    for (size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(i * 7);
    std::string wire;
    AppendClientFrame(WsOpcode::kText, payload, 0xA1B2C3D4u, wire);
    EXPECT_TRUE(static_cast<uint8_t>(wire[1]) & 0x80) << "client frames must be masked";
    size_t offset = 0;
    WsFrame frame;
    ASSERT_EQ(TakeFrame(wire, offset, frame), WsParse::kFrame) << size;
    EXPECT_EQ(offset, wire.size());
    EXPECT_EQ(frame.payload, payload) << size;
  }
}

TEST(WebSocketFrame, SeveralAndPartialFramesInOneBuffer) {
  std::string buffer = ServerFrame(WsOpcode::kText, "one") + ServerFrame(WsOpcode::kText, std::string(70000, 'b'));
  const std::string whole = buffer;
  buffer.resize(whole.size() - 10);  // the second frame is not all here yet
  size_t offset = 0;
  WsFrame frame;
  ASSERT_EQ(TakeFrame(buffer, offset, frame), WsParse::kFrame);
  EXPECT_EQ(frame.payload, "one");
  const size_t before = offset;
  EXPECT_EQ(TakeFrame(buffer, offset, frame), WsParse::kNeedMore);
  // An incomplete frame must leave the offset at its start, because the retry below takes the same
  // frame from there once the buffer is whole.
  EXPECT_EQ(offset, before);
  buffer = whole;
  ASSERT_EQ(TakeFrame(buffer, offset, frame), WsParse::kFrame);
  EXPECT_EQ(frame.payload.size(), 70000u);
}

TEST(WebSocketFrame, FragmentsJoinAndBadOrderIsAnError) {
  WsMessageAssembler assembler;
  std::string message;
  bool error = false;
  EXPECT_FALSE(assembler.Add({WsOpcode::kText, false, "Hel"}, message, error));
  EXPECT_FALSE(assembler.Add({WsOpcode::kPing, true, "p"}, message, error));  // control frames may interleave
  EXPECT_TRUE(assembler.Add({WsOpcode::kContinuation, true, "lo"}, message, error));
  EXPECT_EQ(message, "Hello");
  // The final "lo" closed the message, so this continuation has nothing to continue.
  EXPECT_FALSE(assembler.Add({WsOpcode::kContinuation, true, "x"}, message, error));
  EXPECT_TRUE(error);
}

TEST(WebSocketFrame, ReservedBitsAndHugeLengthsAreErrors) {
  std::string reserved = ServerFrame(WsOpcode::kText, "a");
  reserved[0] = static_cast<char>(reserved[0] | 0x40);
  size_t offset = 0;
  WsFrame frame;
  EXPECT_EQ(TakeFrame(reserved, offset, frame), WsParse::kError);
  // The 64-bit length here is 0x7FFFFFFFFFFFFFFF. It must be refused at once: kNeedMore would have
  // the caller wait for bytes that cannot all come.
  std::string huge = {static_cast<char>(0x81), 127, 0x7F, -1, -1, -1, -1, -1, -1, -1};
  offset = 0;
  EXPECT_EQ(TakeFrame(huge, offset, frame), WsParse::kError);
}

TEST(WebSocketFrame, HandshakeAccept) {
  // The example key and answer of the WebSocket standard.
  EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

}  // namespace
}  // namespace engine
