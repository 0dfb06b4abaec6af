// The form-fill server on a real loopback port, with raw WebSocket clients
// standing in for pages (and for the pages and programs that must not
// link): who links, how scripts are aimed, and the limits, made small.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/protocol/websocket_frame.h"
#include "tools/formfill-server/formfill_server.h"
#include "tools/formfill-server/page_messages.h"

namespace formfill {
namespace {

// What the server told, in order; tests wait on it.
class Recorder {
 public:
  FormFillServer::Events Events() {
    return {[this](int link, const std::string& origin) { Add([&] { origins_[link] = origin; }); },
            [this](int link, const std::string& message) {
              if (message == "boom") throw std::runtime_error("the handler broke on boom");
              Add([&] { messages_.push_back({link, message}); });
            },
            [this](int link) { Add([&] { closed_.push_back(link); }); },
            [this](int link, const std::string& why) { Add([&] {
                                                         dropped_.push_back({link, why});
                                                       }); }};
  }
  // Waits (10 s at most) until `done` holds for what was told, or for the
  // server's state (looked at again every few milliseconds).
  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
  }
  bool Dropped(const std::string& why) {
    return WaitUntil([&] {
      for (const auto& d : dropped_)
        if (d.second == why) return true;
      return false;
    });
  }
  // The number of the link whose page announced `identifier`; 0 when none did in time.
  int LinkOf(const std::string& identifier) {
    int link = 0;
    WaitUntil([&] {
      for (const auto& m : messages_)
        if (m.second == "csh->" + identifier) link = m.first;
      return link != 0;
    });
    return link;
  }
  bool Received(int link, const std::string& message) {
    return WaitUntil([&] {
      for (const auto& m : messages_)
        if (m.first == link && m.second == message) return true;
      return false;
    });
  }
  std::string OriginOf(int link) {
    if (!WaitUntil([&] { return origins_.count(link) != 0; })) return "(not linked)";
    std::lock_guard<std::mutex> lock(mutex_);
    return origins_[link];
  }

 private:
  void Add(const std::function<void()>& change) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, std::string> origins_;
  std::vector<std::pair<int, std::string>> messages_;
  std::vector<int> closed_;
  std::vector<std::pair<int, std::string>> dropped_;
};

// A client as a page's WebSocket is one (masked frames), or as anything
// else that connects. Every read gives up after 10 s, so a test fails
// rather than hangs.
class Client {
 public:
  explicit Client(int port) {
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const DWORD timeoutMs = 10000;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    EXPECT_EQ(connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    port_ = port;
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() { Close(); }

  void Close() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  SOCKET Socket() const { return socket_; }

  // A refused connection may be reset before all is written: what the
  // server answered tells.
  void Send(const std::string& bytes) { send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0); }
  void SendText(const std::string& message, bool final = true) {
    std::string frame;
    engine::AppendClientFrame(engine::WsOpcode::kText, message, 0x5A17C0DE, frame);
    if (!final) frame[0] = static_cast<char>(frame[0] & 0x7F);
    Send(frame);
  }

  // The status code of the answer to an upgrade request with `headers`
  // ("PORT" stands for the server's port); "" when none came.
  std::string Upgrade(const std::string& headers, const std::string& path = "/echo",
                      const std::string& version = "13") {
    std::string lines = headers;
    for (std::size_t at; (at = lines.find("PORT")) != std::string::npos;) lines.replace(at, 4, std::to_string(port_));
    Send("GET " + path + " HTTP/1.1\r\n" + lines +
         "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Version: " +
         version + "\r\n\r\n");
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!Read()) break;
    if (buffer_.size() < 12 || buffer_.compare(0, 9, "HTTP/1.1 ") != 0) return "";
    const std::string status = buffer_.substr(9, 3);
    buffer_.erase(0, end == std::string::npos ? buffer_.size() : end + 4);
    return status;
  }
  // Links as a page of `origin` does and announces `identifier`.
  bool Link(const std::string& identifier, const std::string& origin = "") {
    const std::string originLine = origin.empty() ? "" : "Origin: " + origin + "\r\n";
    if (Upgrade("Host: 127.0.0.1:PORT\r\n" + originLine) != "101") return false;
    SendText("csh->" + identifier);
    return true;
  }

  // The next frame from the server; false when the connection ended first.
  bool NextFrame(engine::WsFrame& frame) {
    for (;;) {
      std::size_t offset = 0;
      const engine::WsParse parse = engine::TakeFrame(buffer_, offset, frame);
      if (parse == engine::WsParse::kFrame) {
        buffer_.erase(0, offset);
        return true;
      }
      if (parse == engine::WsParse::kError || !Read()) return false;
    }
  }
  // The text of the next frame, or what came instead.
  std::string NextText() {
    engine::WsFrame frame;
    if (!NextFrame(frame)) return "(ended)";
    if (frame.opcode != engine::WsOpcode::kText) return "(opcode " + std::to_string(int(frame.opcode)) + ")";
    return frame.payload;
  }
  // The code of the close frame the server ends with (frames before it are
  // passed over), then the connection's end; -1 when it sent none.
  int CloseCode() {
    engine::WsFrame frame;
    while (NextFrame(frame)) {
      if (frame.opcode != engine::WsOpcode::kClose) continue;
      if (frame.payload.size() < 2) return 0;
      const int code =
          (static_cast<unsigned char>(frame.payload[0]) << 8) | static_cast<unsigned char>(frame.payload[1]);
      return Read() ? -2 : code;  // nothing may follow the close
    }
    return -1;
  }
  // What the server sent until it ended the connection.
  std::string RestUntilEnd() {
    while (Read()) {
    }
    return buffer_;
  }

 private:
  bool Read() {
    char block[4096];
    const int n = recv(socket_, block, sizeof block, 0);
    if (n <= 0) return false;
    buffer_.append(block, static_cast<std::size_t>(n));
    return true;
  }
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
  std::string buffer_;
};

TEST(FormFillServer, LinksOnlyRequestsForItselfFromTheListedOrigins) {
  Recorder openRecorder, listedRecorder;
  FormFillServer open(openRecorder.Events());
  ServerSettings listedSettings;
  listedSettings.origins = {"https://shop.example"};
  FormFillServer listed(listedRecorder.Events(), listedSettings);
  ASSERT_TRUE(open.Start(0));
  ASSERT_TRUE(listed.Start(0));
  const struct {
    const char* what;
    FormFillServer& server;
    std::string headers;
    std::string path, version;
    const char* status;
  } cases[] = {
      {"no origin, none listed", open, "Host: 127.0.0.1:PORT\r\n", "/echo", "13", "101"},
      {"any origin, none listed", open, "Host: 127.0.0.1:PORT\r\nOrigin: https://any.example\r\n", "/echo", "13",
       "101"},
      {"no origin, some listed", listed, "Host: 127.0.0.1:PORT\r\n", "/echo", "13", "403"},
      {"an origin not listed", listed, "Host: 127.0.0.1:PORT\r\nOrigin: https://evil.example\r\n", "/echo", "13",
       "403"},
      {"a listed origin", listed, "Host: localhost:PORT\r\nOrigin: https://shop.example\r\n", "/echo", "13", "101"},
      {"a foreign host", open, "Host: rebound.example:PORT\r\nOrigin: http://rebound.example:PORT\r\n", "/echo", "13",
       "421"},
      {"a foreign host, listed origin", listed, "Host: rebound.example:PORT\r\nOrigin: https://shop.example\r\n",
       "/echo", "13", "421"},
      {"a wrong path", open, "Host: 127.0.0.1:PORT\r\n", "/other", "13", "404"},
      {"a wrong version", open, "Host: 127.0.0.1:PORT\r\n", "/echo", "8", "426"},
  };
  for (const auto& c : cases) {
    Client client(c.server.Port());
    EXPECT_EQ(client.Upgrade(c.headers, c.path, c.version), c.status) << c.what;
    if (std::string(c.status) != "101") {
      EXPECT_EQ(client.RestUntilEnd(), "") << c.what;  // and the end
    }
  }
  // Each refusal was told with its reason, each link with its origin.
  EXPECT_TRUE(
      openRecorder.Dropped("refused: Host \"rebound.example:" + std::to_string(open.Port()) + "\" is not this server"));
  EXPECT_TRUE(listedRecorder.Dropped("refused: origin \"https://evil.example\" is not listed"));
  EXPECT_TRUE(listedRecorder.Dropped("refused: no origin given"));
  EXPECT_EQ(openRecorder.OriginOf(1), "");
  EXPECT_EQ(openRecorder.OriginOf(2), "https://any.example");
  EXPECT_EQ(listedRecorder.OriginOf(3), "https://shop.example");
}

TEST(FormFillServer, ScriptsGoToTheLinksNamedOrToAll) {
  Recorder recorder;
  FormFillServer server(recorder.Events());
  ASSERT_TRUE(server.Start(0));
  Client alpha(server.Port()), beta(server.Port()), spaced(server.Port());
  ASSERT_TRUE(alpha.Link("alpha"));
  ASSERT_TRUE(beta.Link("beta"));
  ASSERT_TRUE(spaced.Link("login page"));
  const int alphaLink = recorder.LinkOf("alpha");
  ASSERT_NE(alphaLink, 0);
  ASSERT_NE(recorder.LinkOf("beta"), 0);
  ASSERT_NE(recorder.LinkOf("login page"), 0);
  const struct {
    std::vector<std::string> targets;
    bool alpha, beta, spaced;
  } cases[] = {
      {{}, true, true, true},
      {{"beta"}, false, true, false},
      {{std::to_string(alphaLink), "login page"}, true, false, true},
      {{"login"}, false, false, false},
      {{"99"}, false, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string script = "'case " + std::to_string(++n) + "'";
    EXPECT_EQ(server.SendScript(script, 1, c.targets), int(c.alpha) + int(c.beta) + int(c.spaced)) << n;
    // A page that was passed over gets the next script it is sent.
    const std::string expected = "'case%20" + std::to_string(n) + "'##";
    for (auto [client, named] : {std::pair<Client*, bool>{&alpha, c.alpha}, {&beta, c.beta}, {&spaced, c.spaced}}) {
      if (named) {
        EXPECT_EQ(client->NextText(), expected) << n;
      }
    }
  }
  EXPECT_EQ(server.SendText("last"), 3);
  for (Client* client : {&alpha, &beta, &spaced}) EXPECT_EQ(client->NextText(), "last");
}

TEST(FormFillServer, LinkOneOverTheCapIsRefusedUntilAnotherGoes) {
  Recorder recorder;
  ServerSettings settings;
  settings.maxLinks = 2;
  FormFillServer server(recorder.Events(), settings);
  ASSERT_TRUE(server.Start(0));
  Client first(server.Port()), second(server.Port());
  ASSERT_TRUE(first.Link("first"));
  ASSERT_TRUE(second.Link("second"));
  ASSERT_NE(recorder.LinkOf("second"), 0);
  {
    Client third(server.Port());
    EXPECT_EQ(third.Upgrade("Host: 127.0.0.1:PORT\r\n"), "503");
    EXPECT_TRUE(recorder.Dropped("refused: 2 connections already (503)"));
  }
  first.Close();
  ASSERT_TRUE(recorder.WaitUntil([&] { return server.LinkedPages() == 1; }));
  Client fourth(server.Port());
  EXPECT_TRUE(fourth.Link("fourth"));
  EXPECT_NE(recorder.LinkOf("fourth"), 0);
  EXPECT_EQ(server.SendScript("1"), 2);
}

TEST(FormFillServer, SilentConnectionsAreDroppedAndTalkingOnesKept) {
  Recorder recorder;
  ServerSettings settings;
  settings.announceTimeout = std::chrono::milliseconds(500);
  settings.idleTimeout = std::chrono::milliseconds(1500);
  FormFillServer server(recorder.Events(), settings);
  ASSERT_TRUE(server.Start(0));

  Client mute(server.Port());  // never sends a byte
  EXPECT_EQ(mute.RestUntilEnd().substr(0, 12), "HTTP/1.1 408");
  EXPECT_TRUE(recorder.Dropped("refused: no upgrade within 500 ms (408)"));

  Client unannounced(server.Port());
  ASSERT_EQ(unannounced.Upgrade("Host: 127.0.0.1:PORT\r\n"), "101");
  EXPECT_EQ(unannounced.CloseCode(), 1008);
  EXPECT_TRUE(recorder.Dropped("closed: no announcement within 500 ms (1008)"));

  // One page goes silent after its announcement; the other sends a
  // heartbeat every 150 ms (as pages do every 5 s) until the first is gone.
  Client silent(server.Port()), beating(server.Port());
  ASSERT_TRUE(silent.Link("silent"));
  ASSERT_TRUE(beating.Link("beating"));
  for (int beats = 0; beats < 100; ++beats) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(silent.Socket(), &readable);
    timeval beat{0, 150000};
    if (select(0, &readable, nullptr, nullptr, &beat) != 0) break;
    beating.SendText("xt");
  }
  EXPECT_EQ(silent.CloseCode(), 1008);
  EXPECT_TRUE(recorder.Dropped("closed: silent for 1500 ms (1008)"));
  EXPECT_EQ(server.SendScript("'still'"), 1);
  EXPECT_EQ(beating.NextText(), "'still'##");
}

TEST(FormFillServer, AMessageOneByteOverTheCapEndsItsLinkOnly) {
  Recorder recorder;
  ServerSettings settings;
  settings.maxMessage = 1000;
  FormFillServer server(recorder.Events(), settings);
  ASSERT_TRUE(server.Start(0));
  Client large(server.Port()), other(server.Port());
  ASSERT_TRUE(large.Link("large"));
  ASSERT_TRUE(other.Link("other"));
  const int largeLink = recorder.LinkOf("large"), otherLink = recorder.LinkOf("other");

  large.SendText(std::string(1000, 'a'));  // at the cap: taken
  EXPECT_TRUE(recorder.Received(largeLink, std::string(1000, 'a')));
  large.SendText(std::string(1001, 'b'));
  EXPECT_EQ(large.CloseCode(), 1009);
  EXPECT_TRUE(recorder.Dropped("closed: a message over 1000 bytes (1009)"));

  // The other link's scripts and answers keep flowing.
  for (const char* script : {"1", "2", "3"}) {
    EXPECT_EQ(server.SendScript(script), 1);
    EXPECT_EQ(other.NextText(), std::string(script) + "##");
    other.SendText(std::string("dat->") + script + "<-dat");
    EXPECT_TRUE(recorder.Received(otherLink, std::string("dat->") + script + "<-dat"));
  }
}

TEST(FormFillServer, TooManyBytesHeldForAllLinksEndsTheLinkThatAsksForMore) {
  Recorder recorder;
  ServerSettings settings;
  settings.maxMessage = 1000;
  settings.maxBuffered = 1500;
  FormFillServer server(recorder.Events(), settings);
  ASSERT_TRUE(server.Start(0));
  Client first(server.Port()), second(server.Port());
  ASSERT_TRUE(first.Link("first"));
  ASSERT_TRUE(second.Link("second"));
  const int firstLink = recorder.LinkOf("first");

  // Each sends 900 bytes of a message of 1000; the second's part is one too many.
  std::string firstFrame, secondFrame;
  engine::AppendClientFrame(engine::WsOpcode::kText, std::string(1000, 'f'), 1, firstFrame);
  engine::AppendClientFrame(engine::WsOpcode::kText, std::string(1000, 's'), 2, secondFrame);
  first.Send(firstFrame.substr(0, 900));
  ASSERT_TRUE(recorder.WaitUntil([&] { return server.HeldBytes() == 900; }));
  second.Send(secondFrame.substr(0, 900));
  EXPECT_EQ(second.CloseCode(), 1013);
  EXPECT_TRUE(recorder.Dropped("closed: over 1500 bytes held for all links (1013)"));

  first.Send(firstFrame.substr(900));
  EXPECT_TRUE(recorder.Received(firstLink, std::string(1000, 'f')));
}

TEST(FormFillServer, WhatEscapesAHandlerEndsThatLinkOnlyWithAReason) {
  Recorder recorder;  // its message handler throws on "boom"
  FormFillServer server(recorder.Events());
  ASSERT_TRUE(server.Start(0));
  Client breaking(server.Port()), other(server.Port());
  ASSERT_TRUE(breaking.Link("breaking"));
  ASSERT_TRUE(other.Link("other"));
  ASSERT_NE(recorder.LinkOf("other"), 0);
  breaking.SendText("boom");
  EXPECT_EQ(breaking.CloseCode(), 1011);
  EXPECT_TRUE(recorder.Dropped("failed: the handler broke on boom"));
  EXPECT_EQ(server.SendScript("'on'"), 1);
  EXPECT_EQ(other.NextText(), "'on'##");
}

}  // namespace
}  // namespace formfill
