// The form-fill server's wire without sockets: script encoding and
// splitting, the page's messages, the opening handshake and the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/websocket_frame.h"
#include "tools/formfill-server/link_protocol.h"
#include "tools/formfill-server/page_messages.h"
#include "tools/formfill-server/script_messages.h"
#include "tools/formfill-server/script_targets.h"
#include "tools/formfill-server/server_options.h"
#include "tools/formfill-server/upgrade_request.h"

namespace formfill {
namespace {

// Expects escapes byte by byte with upper-case hex, so the three bytes E5 A1 AB become %E5%A1%AB.
// The last case gives its length explicitly because its text starts with a zero byte, which would
// end a plain literal at once.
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
    // Runs two past the encoded length, so asking for more pieces than there are characters is
    // covered too. The count is an upper limit: fewer messages are fine, but none may be empty.
    for (int pieces = 1; pieces <= static_cast<int>(whole.size()) + 2; ++pieces) {
      const auto messages = ScriptMessages(script, pieces);
      ASSERT_FALSE(messages.empty());
      EXPECT_LE(messages.size(), static_cast<std::size_t>(pieces));
      EXPECT_EQ(Joined(messages), whole) << script << " in " << pieces;
      std::string buffer;
      for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_FALSE(messages[i].empty());
        buffer += messages[i];
        // Replays the page's side, where the text gathered so far counts as complete once it ends
        // in "##". With "x//###" the whole is "x//#####", so a cut after "x//##" would end the
        // script three characters early; the last possible cut is after "x//#".
        const bool ends = buffer.size() >= 2 && buffer.compare(buffer.size() - 2, 2, "##") == 0;
        EXPECT_EQ(ends, i + 1 == messages.size()) << script << " in " << pieces << ", message " << i;
      }
    }
  }
  // Fixes one exact split of the five characters "1+2##", and that a count of zero still gives one
  // message holding everything.
  EXPECT_EQ(ScriptMessages("1+2", 3), (std::vector<std::string>{"1", "+2", "##"}));
  EXPECT_EQ(ScriptMessages("1+2", 0), (std::vector<std::string>{"1+2##"}));
}

// An answer needs both the leading "dat->" and the trailing "<-dat", and loses just that one pair:
// "dat->a<-dat<-dat" yields "a<-dat". The heartbeat must match exactly, so "xtx" falls to kOther,
// which keeps its text unchanged.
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

// The requests below name this server's port.
const LinkAccess kAccess{8123, {}};

// The defaults make a request that links on /echo: the key is base64 for 16 bytes, and Connection
// lists two tokens so that the list search is exercised. Lines in extraHeaders must bring their
// own "\r\n", because the blank line that ends the head follows directly.
std::string Request(const std::string& path, const std::string& extraHeaders = "",
                    const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==", const std::string& version = "13") {
  return "GET " + path +
         " HTTP/1.1\r\nHost: 127.0.0.1:8123\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
         "Sec-WebSocket-Key: " +
         key + "\r\nSec-WebSocket-Version: " + version + "\r\n" + extraHeaders + "\r\n";
}

TEST(UpgradeRequest, AcceptsTheLinkPathOnly) {
  const UpgradeAnswer accepted = AnswerUpgradeRequest(Request("/echo"), kAccess);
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
      {"GET /echo HTTP/1.1\r\nHost: 127.0.0.1:8123\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n", "400"},
      {"garbage\r\n\r\n", "400"},
  };
  // The first 12 characters are "HTTP/1.1 " and the three-digit status. The POST and "garbage"
  // cases have no Host yet expect 400, since the request line is judged before the headers; the
  // h2c case gets past Host and path and fails as not a WebSocket upgrade.
  for (const auto& r : refused) {
    const UpgradeAnswer answer = AnswerUpgradeRequest(r.request, kAccess);
    EXPECT_FALSE(answer.accepted) << r.request;
    EXPECT_EQ(answer.response.substr(0, 12), "HTTP/1.1 " + r.status) << r.request;
  }
}

std::string ClientFrame(engine::WsOpcode opcode, const std::string& payload, bool final = true) {
  std::string frame;
  engine::AppendClientFrame(opcode, payload, 0x12345678, frame);
  // Clears the FIN bit, the top bit of the first byte, so a text frame's 0x81 becomes 0x01 and the
  // receiver must wait for a continuation. The frame starts empty, so index 0 is the header.
  if (!final) frame[0] = static_cast<char>(frame[0] & 0x7F);
  return frame;
}

TEST(LinkProtocol, TakesMessagesInWhateverPiecesTheyArrive) {
  // The 70000-byte message is past 65535, so its length needs the 64-bit form, and the second
  // message is split into a text frame and a continuation.
  const std::string bytes = Request("/echo") + ClientFrame(engine::WsOpcode::kText, "csh->p") +
                            ClientFrame(engine::WsOpcode::kText, "dat->", false) +
                            ClientFrame(engine::WsOpcode::kContinuation, "3<-dat") +
                            ClientFrame(engine::WsOpcode::kText, std::string(70000, 'x'));
  // A step of 1 cuts at each possible place, inside the request head, the frame headers and the
  // payloads; the full size delivers handshake and frames in a single call.
  for (const std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    LinkProtocol link(kAccess);
    std::vector<std::string> messages;
    std::string sent;
    int linkedAt = -1;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      LinkOutput out = link.Receive(std::string_view(bytes).substr(at, step));
      EXPECT_FALSE(out.end);
      sent += out.send;
      // Counted before this call's own messages are added, because one call can report the link
      // together with messages. A result of 0 means the link was reported ahead of the first
      // message and not again after one.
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
  // 0x88 is a final close frame, 0x02 its length and 03 E8 the status 1000, high byte first. The
  // echo carries the peer's status back without a mask.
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
    LinkProtocol link(kAccess);
    ASSERT_TRUE(link.Receive(Request("/echo")).linked);
    const LinkOutput out = link.Receive(c.frames);
    EXPECT_EQ(out.send, c.reply) << c.what;
    EXPECT_EQ(out.end, c.end) << c.what;
    EXPECT_TRUE(out.messages.empty()) << c.what;
  }
}

TEST(LinkProtocol, RefusesOtherRequestsAndEndlessHeads) {
  LinkProtocol wrongPath(kAccess);
  const LinkOutput refused = wrongPath.Receive(Request("/other"));
  EXPECT_TRUE(refused.end);
  EXPECT_FALSE(refused.linked);
  EXPECT_EQ(refused.send.substr(0, 12), "HTTP/1.1 404");

  LinkProtocol endless(kAccess);
  LinkOutput out;
  std::string line = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  out = endless.Receive("GET /echo HTTP/1.1\r\n");
  // Each line is 1012 bytes, so twenty of them with the request line make 20260 bytes and still no
  // blank line to end the head. The loop stops at the first end so that no later output overwrites
  // the 431 answer.
  for (int i = 0; i < 20 && !out.end; ++i) out = endless.Receive(line);
  EXPECT_TRUE(out.end);
  EXPECT_EQ(out.send.substr(0, 12), "HTTP/1.1 431");
}

TEST(LinkProtocol, ServerFramesAreUnmasked) {
  std::string buffer = LinkProtocol::TextFrame(std::string(300, 'y'));
  // The top bit of the second byte is the mask flag, which a server must leave clear. The 300-byte
  // payload is over 125, so the length also takes the 16-bit form.
  EXPECT_EQ(static_cast<unsigned char>(buffer[1]) & 0x80, 0);
  std::size_t offset = 0;
  engine::WsFrame frame;
  ASSERT_EQ(engine::TakeFrame(buffer, offset, frame), engine::WsParse::kFrame);
  EXPECT_EQ(frame.opcode, engine::WsOpcode::kText);
  EXPECT_EQ(frame.payload, std::string(300, 'y'));
  EXPECT_EQ(offset, buffer.size());
}

// A request with the given header lines in place of the usual Host.
std::string RequestWith(const std::string& headerLines) {
  return "GET /echo HTTP/1.1\r\n" + headerLines +
         "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Version: 13\r\n\r\n";
}

TEST(UpgradeRequest, OnlyThisServersOwnHostAndTheListedOriginsLink) {
  const LinkAccess listed{8123, {"https://Shop.example/", "http://127.0.0.1:9000"}};
  const LinkAccess port80{80, {}};
  const struct {
    const LinkAccess& access;
    std::string headers;
    const char* status;  // "101": linked
  } cases[] = {
      {kAccess, "Host: 127.0.0.1:8123\r\n", "101"},
      {kAccess, "Host: LocalHost:8123\r\n", "101"},
      {kAccess, "Host: 127.0.0.1:8123\r\nOrigin: https://any.example\r\n", "101"},
      {kAccess, "Host: 127.0.0.1:8124\r\n", "421"},
      {kAccess, "Host: 127.0.0.1\r\n", "421"},
      {kAccess, "Host: rebound.example:8123\r\n", "421"},
      {kAccess, "Host: 127.0.0.1:8123.evil\r\n", "421"},
      {kAccess, "Host: 127.0.0.1:8123\r\nHost: evil:8123\r\n", "421"},
      {kAccess, "", "421"},
      {port80, "Host: localhost\r\n", "101"},  // the scheme's default port goes unnamed
      {port80, "Host: 127.0.0.1:80\r\n", "101"},
      {listed, "Host: 127.0.0.1:8123\r\nOrigin: https://shop.example\r\n", "101"},
      {listed, "Host: 127.0.0.1:8123\r\nOrigin: http://127.0.0.1:9000\r\n", "101"},
      {listed, "Host: 127.0.0.1:8123\r\nOrigin: http://shop.example\r\n", "403"},
      {listed, "Host: 127.0.0.1:8123\r\nOrigin: https://shop.example.evil\r\n", "403"},
      {listed, "Host: 127.0.0.1:8123\r\nOrigin: null\r\n", "403"},
      {listed, "Host: 127.0.0.1:8123\r\n", "403"},  // no origin: not a listed page
  };
  for (const auto& c : cases) {
    const UpgradeAnswer answer = AnswerUpgradeRequest(RequestWith(c.headers), c.access);
    EXPECT_EQ(answer.response.substr(9, 3), c.status) << c.headers;
    EXPECT_EQ(answer.accepted, std::string(c.status) == "101") << c.headers;
    EXPECT_EQ(answer.why.empty(), answer.accepted) << c.headers;
  }
  EXPECT_EQ(AnswerUpgradeRequest(RequestWith("Host: 127.0.0.1:8123\r\nOrigin: http://a.example\r\n"), kAccess).origin,
            "http://a.example");
}

TEST(UpgradeRequest, RefusalsAreFitForAConsoleLine) {
  // The escape byte 0x1B must come out as "?", so that a quoted header can't steer the terminal it
  // is printed on. The rest of the sequence stays as plain text.
  const UpgradeAnswer answer = AnswerUpgradeRequest(RequestWith("Host: \x1b[2Jevil:8123\r\n"), kAccess);
  EXPECT_EQ(answer.why, "Host \"?[2Jevil:8123\" is not this server");
  EXPECT_EQ(Printable(std::string(300, 'a')), std::string(200, 'a') + "...");
}

std::string TextOfLength(std::size_t n, bool final = true) {
  return ClientFrame(engine::WsOpcode::kText, std::string(n, 'm'), final);
}

TEST(LinkProtocol, AMessageOverTheCapIsClosedWith1009AsSoonAsItsHeaderSaysSo) {
  constexpr std::size_t kCap = 1000;
  // Its header is 8 bytes: 2 fixed, 2 for a length over 125 and 4 of mask. The first 8 bytes
  // therefore announce 1001 bytes with no payload yet, and the link must close on that alone.
  const std::string tooLarge = TextOfLength(kCap + 1);
  const struct {
    const char* what;
    std::string frames;
    bool closed;
  } cases[] = {
      {"at the cap", TextOfLength(kCap), false},
      {"one byte over, header alone", tooLarge.substr(0, 8), true},
      {"one byte over, whole", tooLarge, true},
      {"fragments over", TextOfLength(600, false) + ClientFrame(engine::WsOpcode::kContinuation, std::string(401, 'm')),
       true},
      {"fragments at the cap",
       TextOfLength(600, false) + ClientFrame(engine::WsOpcode::kContinuation, std::string(400, 'm')), false},
      {"two messages at the cap", TextOfLength(kCap) + TextOfLength(kCap), false},
  };
  // The cap applies to a message, not to a frame or a call: fragments of 600 and 401 make 1001 and
  // close, 600 and 400 make 1000 and pass, and two messages of 1000 in one call pass because the
  // count starts afresh.
  for (const auto& c : cases) {
    LinkProtocol link(kAccess, kCap);
    ASSERT_TRUE(link.Receive(Request("/echo")).linked);
    const LinkOutput out = link.Receive(c.frames);
    EXPECT_EQ(out.end, c.closed) << c.what;
    EXPECT_EQ(out.send, c.closed ? LinkProtocol::CloseFrame(1009) : "") << c.what;
    if (c.closed) {
      EXPECT_EQ(out.why, "closed: a message over 1000 bytes (1009)") << c.what;
    } else {
      EXPECT_FALSE(out.messages.empty()) << c.what;
    }
  }
}

TEST(LinkProtocol, HoldsOnlyWhatIsIncompleteAndGivesLargeBuffersBack) {
  LinkProtocol link(kAccess);
  ASSERT_TRUE(link.Receive(Request("/echo")).linked);
  const std::string large = TextOfLength(1 << 20);
  EXPECT_TRUE(link.Receive(large.substr(0, 700000)).messages.empty());
  // The count takes in raw bytes, the 14 of header and mask included, as long as the frame is
  // incomplete.
  EXPECT_EQ(link.HeldBytes(), 700000u);
  const std::string fragment = TextOfLength(300, false);
  const LinkOutput out = link.Receive(large.substr(700000) + fragment);
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].size(), std::size_t{1} << 20);
  EXPECT_EQ(link.HeldBytes(), 300u);  // the fragment's payload, kept for its message
  // After a message of 1 MiB the buffer must have shrunk again, or a link would go on holding the
  // memory of its largest message.
  EXPECT_LE(link.BufferCapacity(), 64u * 1024);
}

TEST(LinkProtocol, EndsFromThisSideWithACloseOnceLinkedAndHttpBefore) {
  LinkProtocol before(kAccess);
  LinkOutput out;
  // End takes both a close code and an HTTP status, so the caller need not know how far the link
  // is; before the handshake the status is sent, afterwards the code in a close frame.
  before.End(1008, "408 Request Timeout", "refused: slow", out);
  EXPECT_EQ(out.send.substr(0, 12), "HTTP/1.1 408");
  EXPECT_TRUE(out.end);
  EXPECT_EQ(out.why, "refused: slow");

  LinkProtocol after(kAccess);
  ASSERT_TRUE(after.Receive(Request("/echo")).linked);
  LinkOutput closed;
  after.End(1013, "503 Service Unavailable", "closed: full", closed);
  EXPECT_EQ(closed.send, LinkProtocol::CloseFrame(1013));
  EXPECT_FALSE(after.Linked());
  EXPECT_TRUE(after.Receive("x").end);
}

TEST(ScriptLine, NamesLinksByNumberOrIdentifierOrGoesToAll) {
  const struct {
    std::string line;
    bool ok;
    std::vector<std::string> targets;
    std::string script;
  } cases[] = {
      {"1+2", true, {}, "1+2"},
      {"", true, {}, ""},
      {" @1 x", true, {}, " @1 x"},  // only a line starting with @ names links
      {"@2 document.title", true, {"2"}, "document.title"},
      {"@2,login%20page,%25%2C x y", true, {"2", "login page", "%,"}, "x y"},
      {"@,3, 1", true, {"3"}, "1"},
      {"@7", true, {"7"}, ""},
      {"@ 1", false, {}, ""},
      {"@", false, {}, ""},
      {"@a%2 1", false, {}, ""},
      {"@a%zz 1", false, {}, ""},
  };
  // Names run up to the first space and are split at commas before percent decoding, so %2C can
  // put a comma inside a name: "%25%2C" becomes "%,". Empty names drop out, as in "@,3, 1", but a
  // list with none left is refused, as are broken escapes.
  for (const auto& c : cases) {
    const std::optional<ScriptLine> parsed = ParseScriptLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.line;
    if (!parsed) continue;
    EXPECT_EQ(parsed->targets, c.targets) << c.line;
    EXPECT_EQ(parsed->script, c.script) << c.line;
  }
  // No targets means any link is named, announced or not. With targets, one match by number or by
  // whole identifier is enough; "login" must not match "login page".
  EXPECT_TRUE(NamesLink({}, 4, "", false));
  EXPECT_TRUE(NamesLink({"9", "4"}, 4, "x", true));
  EXPECT_TRUE(NamesLink({"login page"}, 4, "login page", true));
  EXPECT_FALSE(NamesLink({"login page"}, 4, "login", true));
  EXPECT_FALSE(NamesLink({""}, 4, "", false));  // an unannounced link has no identifier
  EXPECT_FALSE(NamesLink({"5"}, 4, "x", true));
}

TEST(ServerOptions, ReadsTheCommandLine) {
  std::string error;
  // Options may stand before, between and after the positional arguments: 8123 is the port and the
  // trailing 4 the piece count. --origin adds to the list each time it is given.
  const auto full = ParseServerOptions(
      {"--origin", "https://a.example", "8123", "--origin", "http://b.example:81", "--max-links", "3", "--max-message",
       "1000", "--max-buffered", "5000", "--announce-timeout", "2", "--idle-timeout", "7", "4"},
      error);
  ASSERT_TRUE(full) << error;
  EXPECT_EQ(full->port, 8123);
  EXPECT_EQ(full->pieces, 4);
  EXPECT_EQ(full->settings.origins, (std::vector<std::string>{"https://a.example", "http://b.example:81"}));
  EXPECT_EQ(full->settings.maxLinks, 3u);
  EXPECT_EQ(full->settings.maxMessage, 1000u);
  EXPECT_EQ(full->settings.maxBuffered, 5000u);
  EXPECT_EQ(full->settings.announceTimeout, std::chrono::seconds(2));
  EXPECT_EQ(full->settings.idleTimeout, std::chrono::seconds(7));

  const auto plain = ParseServerOptions({"8123"}, error);
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->settings.origins.empty());
  EXPECT_EQ(plain->pieces, 1);
  EXPECT_EQ(plain->settings.maxMessage, kDefaultMaxMessage);
  EXPECT_TRUE(ParseServerOptions({"--help"}, error)->help);

  const std::vector<std::vector<std::string>> refused = {
      {},
      {"0"},
      {"65536"},
      {"8123", "0"},
      {"8123", "1", "2"},
      {"8123", "--origin"},
      {"8123", "--origin", "example.com"},
      {"8123", "--max-links", "0"},
      {"8123", "--max-links", "257"},
      {"8123", "--max-message", "-1"},
      {"8123", "--idle-timeout", "x"},
      {"8123", "--unknown", "1"},
  };
  for (const auto& args : refused) {
    // Cleared first so that a text left by an earlier case can't pass for this one's error.
    error.clear();
    EXPECT_FALSE(ParseServerOptions(args, error)) << args.size();
    EXPECT_FALSE(error.empty());
  }
  EXPECT_NE(UsageText().find("@NAMES SCRIPT"), std::string_view::npos);
  EXPECT_NE(UsageText().find("--origin ORIGIN"), std::string_view::npos);
}

}  // namespace
}  // namespace formfill
