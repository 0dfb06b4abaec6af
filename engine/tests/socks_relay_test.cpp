// The SOCKS5 relay's own lifetime, with real sockets on 127.0.0.1: whatever
// its connections wait for, destroying it ends them and frees its port.
#include "engine/network/socks_relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

// A TCP socket connected to 127.0.0.1:port, or an invalid one.
base::UniqueSocket ConnectLoopback(int port) {
  base::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) s.Reset();
  return s;
}

// Reads exactly `count` bytes; fewer when the peer closes first.
std::string Read(const base::UniqueSocket& s, size_t count) {
  std::string bytes;
  char chunk[64];
  while (bytes.size() < count) {
    const int n = recv(s.Get(), chunk, static_cast<int>(std::min(sizeof(chunk), count - bytes.size())), 0);
    if (n <= 0) break;
    bytes.append(chunk, n);
  }
  return bytes;
}

void Send(const base::UniqueSocket& s, const std::string& bytes) {
  send(s.Get(), bytes.data(), static_cast<int>(bytes.size()), 0);
}

// A "proxy" that takes connections and never says a word.
struct SilentListener {
  SilentListener() {
    listener = base::UniqueSocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener.Get(), 4);
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  WinsockScope winsock;
  base::UniqueSocket listener;
  int port = 0;
};

TEST(SocksRelay, DestroyingItEndsConnectionsWaitingOnTheProxyAndFreesItsPort) {
  WinsockScope winsock;
  SilentListener silent;
  std::unique_ptr<SocksRelay> relay =
      SocksRelay::Start({"127.0.0.1", static_cast<uint16_t>(silent.port), "kelo", "pass"});
  ASSERT_TRUE(relay);
  const int port = relay->Port();
  ASSERT_GT(port, 0);

  // One connection waits for the proxy's greeting answer, another sits
  // before its own greeting.
  base::UniqueSocket waiting = ConnectLoopback(port), idle = ConnectLoopback(port);
  ASSERT_TRUE(waiting);
  ASSERT_TRUE(idle);
  Send(waiting, std::string("\x05\x01\x00", 3));
  ASSERT_EQ(Read(waiting, 2), std::string("\x05\x00", 2));
  Send(waiting, std::string("\x05\x01\x00\x03\x09localhost\x00\x50", 16));
  base::UniqueSocket proxySide(accept(silent.listener.Get(), nullptr, nullptr));
  ASSERT_TRUE(proxySide);
  EXPECT_EQ(Read(proxySide, 3), std::string("\x05\x01\x02", 3)) << "the relay offers the login method only";

  relay.reset();                               // must return although both connections still wait
  const std::string last = Read(waiting, 64);  // all it gets before the close
  EXPECT_TRUE(last.empty() || (last.size() == 10 && last[1] != 0)) << "closed, at most with a failure reply";
  EXPECT_EQ(Read(idle, 1), "");
  EXPECT_EQ(Read(proxySide, 1), "");
  EXPECT_FALSE(ConnectLoopback(port)) << "nothing listens on the relay's port any more";
}

}  // namespace
}  // namespace engine
