// The form-fill server's wire without sockets: script encoding and
// splitting, the page's messages, the opening handshake and the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/websocket_frame.h"
#include "tools/formfill-server/link_protocol.h"
#include "tools/formfill-server/page_messages.h"
#include "tools/formfill-server/script_messages.h"
#include "tools/formfill-server/upgrade_request.h"

namespace formfill {
namespace {

TEST(EncodeUri, KeepsWhatDecodeUriLeavesAndEscapesTheRest) {
  const struct {
    std::string text, encoded;
  } cases[] = {
      {"1+2", "1+2"},
      {"var v=1", "var%20v=1"},
      {"a%b", "a%25b"},      // a literal % must not start an escape
      {"'a##b'", "'a##b'"},  // decodeURI leaves %23 as it is: # travels as itself
      {";,/?:@&=+$-_.!~*'()", ";,/?:@&=+$-_.!~*'()"},
      {"\"<>\\`{}|^[]", "%22%3C%3E%5C%60%7B%7D%7C%5E%5B%5D"},
      {"a\r\nb\t", "a%0D%0Ab%09"},
      {"\xE5\xA1\xAB", "%E5%A1%AB"},  // UTF-8 of a Chinese character
      {std::string("\0x", 2), "%00x"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeUri(c.text), c.encoded) << c.text;
}

std::string Joined(const std::vector<std::string>& messages) {
  std::string joined;
  for (const std::string& m : messages) joined += m;
  return joined;
}

TEST(ScriptMessages, NoMessageButTheLastEndsThePagesBuffer) {
  for (const std::string script : {"1+2", "'a##b'", "x//###", "'#'", "", "var v=1;v"}) {
    const std::string whole = EncodeUri(script) + "##";
    for (int pieces = 1; pieces <= static_cast<int>(whole.size()) + 2; ++pieces) {
      const auto messages = ScriptMessages(script, pieces);
      ASSERT_FALSE(messages.empty());
      EXPECT_LE(messages.size(), static_cast<std::size_t>(pieces));
      EXPECT_EQ(Joined(messages), whole) << script << " in " << pieces;
      std::string buffer;
      for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_FALSE(messages[i].empty());
        buffer += messages[i];
        const bool ends = buffer.size() >= 2 && buffer.compare(buffer.size() - 2, 2, "##") == 0;
        EXPECT_EQ(ends, i + 1 == messages.size()) << script << " in " << pieces << ", message " << i;
      }
    }
  }
  EXPECT_EQ(ScriptMessages("1+2", 3), (std::vector<std::string>{"1", "+2", "##"}));
  EXPECT_EQ(ScriptMessages("1+2", 0), (std::vector<std::string>{"1+2##"}));
}

TEST(PageMessages, TellsAnnouncementsHeartbeatsAndAnswers) {
  const struct {
    std::string message;
    PageMessageKind kind;
    std::string text;
  } cases[] = {
      {"csh->page \"1\"", PageMessageKind::kAnnouncement, "page \"1\""},
      {"csh->", PageMessageKind::kAnnouncement, ""},
      {"xt", PageMessageKind::kHeartbeat, ""},
      {"dat->3<-dat", PageMessageKind::kAnswer, "3"},
      {"dat-><-dat", PageMessageKind::kAnswer, ""},
      {"dat->a<-dat<-dat", PageMessageKind::kAnswer, "a<-dat"},
      {"dat-><-da", PageMessageKind::kOther, "dat-><-da"},
      {"dat->", PageMessageKind::kOther, "dat->"},
      {"xtx", PageMessageKind::kOther, "xtx"},
  };
  for (const auto& c : cases) {
    const PageMessage message = ClassifyPageMessage(c.message);
    EXPECT_EQ(message.kind, c.kind) << c.message;
    EXPECT_EQ(message.text, c.text) << c.message;
  }
}

std::string Request(const std::string& path, const std::string& extraHeaders = "",
                    const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==", const std::string& version = "13") {
  return "GET " + path +
         " HTTP/1.1\r\nHost: 127.0.0.1:8123\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
         "Sec-WebSocket-Key: " +
         key + "\r\nSec-WebSocket-Version: " + version + "\r\n" + extraHeaders + "\r\n";
}

TEST(UpgradeRequest, AcceptsTheLinkPathOnly) {
  const UpgradeAnswer accepted = AnswerUpgradeRequest(Request("/echo"));
  EXPECT_TRUE(accepted.accepted);
  EXPECT_EQ(accepted.response,
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
  const struct {
    std::string request, status;
  } refused[] = {
      {Request("/"), "404"},
      {Request("/echo/x"), "404"},
      {Request("/echo?x=1"), "404"},
      {Request("/echo", "", "short"), "400"},
      {Request("/echo", "", ""), "400"},
      {Request("/echo", "", "dGhlIHNhbXBsZSBub25jZQ==", "8"), "426"},
      {"POST /echo HTTP/1.1\r\n\r\n", "400"},
      {"GET /echo HTTP/1.1\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n", "400"},
      {"garbage\r\n\r\n", "400"},
  };
  for (const auto& r : refused) {
    const UpgradeAnswer answer = AnswerUpgradeRequest(r.request);
    EXPECT_FALSE(answer.accepted) << r.request;
    EXPECT_EQ(answer.response.substr(0, 12), "HTTP/1.1 " + r.status) << r.request;
  }
}

std::string ClientFrame(engine::WsOpcode opcode, const std::string& payload, bool final = true) {
  std::string frame;
  engine::AppendClientFrame(opcode, payload, 0x12345678, frame);
  if (!final) frame[0] = static_cast<char>(frame[0] & 0x7F);
  return frame;
}

TEST(LinkProtocol, TakesMessagesInWhateverPiecesTheyArrive) {
  const std::string bytes = Request("/echo") + ClientFrame(engine::WsOpcode::kText, "csh->p") +
                            ClientFrame(engine::WsOpcode::kText, "dat->", false) +
                            ClientFrame(engine::WsOpcode::kContinuation, "3<-dat") +
                            ClientFrame(engine::WsOpcode::kText, std::string(70000, 'x'));
  for (const std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    LinkProtocol link;
    std::vector<std::string> messages;
    std::string sent;
    int linkedAt = -1;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      LinkOutput out = link.Receive(std::string_view(bytes).substr(at, step));
      EXPECT_FALSE(out.end);
      sent += out.send;
      if (out.linked) linkedAt = static_cast<int>(messages.size());
      for (auto& m : out.messages) messages.push_back(m);
    }
    EXPECT_EQ(linkedAt, 0) << step;
    EXPECT_TRUE(link.Linked());
    EXPECT_EQ(sent.substr(0, 12), "HTTP/1.1 101");
    EXPECT_EQ(messages, (std::vector<std::string>{"csh->p", "dat->3<-dat", std::string(70000, 'x')})) << step;
  }
}

TEST(LinkProtocol, AnswersControlFramesAndEndsOnFaults) {
  const std::string pong = "\x8A\x02hi";
  const std::string closeEcho = std::string("\x88\x02\x03\xE8", 4);
  const struct {
    const char* what;
    std::string frames;
    std::string reply;
    bool end;
  } cases[] = {
      {"ping", ClientFrame(engine::WsOpcode::kPing, "hi"), pong, false},
      {"pong", ClientFrame(engine::WsOpcode::kPong, "hi"), "", false},
      {"close", ClientFrame(engine::WsOpcode::kClose, std::string("\x03\xE8", 2)), closeEcho, true},
      {"unmasked", std::string("\x81\x01x", 3), LinkProtocol::CloseFrame(1002), true},
      {"continuation first", ClientFrame(engine::WsOpcode::kContinuation, "x"), LinkProtocol::CloseFrame(1002), true},
      {"fragmented ping", ClientFrame(engine::WsOpcode::kPing, "x", false), LinkProtocol::CloseFrame(1002), true},
      {"unknown opcode", ClientFrame(static_cast<engine::WsOpcode>(3), "x"), LinkProtocol::CloseFrame(1002), true},
  };
  for (const auto& c : cases) {
    LinkProtocol link;
    ASSERT_TRUE(link.Receive(Request("/echo")).linked);
    const LinkOutput out = link.Receive(c.frames);
    EXPECT_EQ(out.send, c.reply) << c.what;
    EXPECT_EQ(out.end, c.end) << c.what;
    EXPECT_TRUE(out.messages.empty()) << c.what;
  }
}

TEST(LinkProtocol, RefusesOtherRequestsAndEndlessHeads) {
  LinkProtocol wrongPath;
  const LinkOutput refused = wrongPath.Receive(Request("/other"));
  EXPECT_TRUE(refused.end);
  EXPECT_FALSE(refused.linked);
  EXPECT_EQ(refused.send.substr(0, 12), "HTTP/1.1 404");

  LinkProtocol endless;
  LinkOutput out;
  std::string line = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  out = endless.Receive("GET /echo HTTP/1.1\r\n");
  for (int i = 0; i < 20 && !out.end; ++i) out = endless.Receive(line);
  EXPECT_TRUE(out.end);
  EXPECT_EQ(out.send.substr(0, 12), "HTTP/1.1 431");
}

TEST(LinkProtocol, ServerFramesAreUnmasked) {
  std::string buffer = LinkProtocol::TextFrame(std::string(300, 'y'));
  EXPECT_EQ(static_cast<unsigned char>(buffer[1]) & 0x80, 0);
  std::size_t offset = 0;
  engine::WsFrame frame;
  ASSERT_EQ(engine::TakeFrame(buffer, offset, frame), engine::WsParse::kFrame);
  EXPECT_EQ(frame.opcode, engine::WsOpcode::kText);
  EXPECT_EQ(frame.payload, std::string(300, 'y'));
  EXPECT_EQ(offset, buffer.size());
}

}  // namespace
}  // namespace formfill
