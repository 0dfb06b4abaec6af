// A SOCKS5 relay on 127.0.0.1 that logs in to a real SOCKS5 proxy for the
// browser, which cannot log in to SOCKS proxies itself: the browser talks
// SOCKS5 without login to the relay, and each of its connections is carried
// to the proxy with the user name and password (RFC 1929), then piped both
// ways. One thread accepts, one thread serves each connection; every wait
// also watches a stop event, so destroying the relay ends them all promptly.
// The password stays in this object's memory only and is wiped with it.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/websocket_client.h"

namespace engine {

struct SocksLogin {
  std::string host;  // name or address of the real proxy
  std::uint16_t port = 0;
  std::string user;
  std::string password;
};

class SocksRelay {
 public:
  // Listens on 127.0.0.1 at a port the system chooses; null when it cannot.
  static std::unique_ptr<SocksRelay> Start(SocksLogin proxy);

  SocksRelay(const SocksRelay&) = delete;
  SocksRelay& operator=(const SocksRelay&) = delete;
  // Ends every connection and waits for the threads.
  ~SocksRelay();

  int Port() const { return port_; }

 private:
  struct Connection {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  explicit SocksRelay(SocksLogin proxy);
  bool Listen();
  void AcceptLoop();
  void Serve(base::UniqueSocket browser);
  void ForgetFinished();

  WinsockScope winsock_;
  SocksLogin proxy_;
  base::UniqueSocket listener_;
  base::UniqueHandle listenerEvent_;
  base::UniqueHandle stop_;  // manual reset: set once, for good
  int port_ = 0;
  std::thread acceptor_;
  std::list<Connection> connections_;  // the acceptor's alone while it runs
};

}  // namespace engine
