#include "engine/network/socks_relay.h"

#include <ws2tcpip.h>

#include <chrono>
#include <functional>

#include "base/exception_barrier.h"
#include "engine/network/socks5_messages.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Connecting to the proxy and both handshakes together may take this long;
// past it the browser gets a failure reply rather than waiting on.
constexpr std::chrono::seconds kHandshakeTime{10};

// A non-blocking socket whose event is set when it can be read or written,
// has connected or has closed.
struct Endpoint {
  base::UniqueSocket socket;
  base::UniqueHandle event;

  bool Watch() {
    event = base::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return event && WSAEventSelect(socket.Get(), event.Get(), FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) == 0;
  }
};

enum class Woken { kReady, kStopped, kTimedOut };

Woken Wait(HANDLE stop, HANDLE a, HANDLE b, DWORD timeoutMs) {
  const HANDLE handles[3] = {stop, a, b};
  const DWORD count = b ? 3 : 2;
  const DWORD result = WaitForMultipleObjects(count, handles, FALSE, timeoutMs);
  if (result == WAIT_OBJECT_0) return Woken::kStopped;
  if (result == WAIT_TIMEOUT) return Woken::kTimedOut;
  return result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count ? Woken::kReady : Woken::kStopped;
}

DWORD MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

// Sends all of `bytes`, waiting while the peer's buffer is full.
bool SendAll(Endpoint& to, const char* bytes, size_t size, HANDLE stop) {
  while (size > 0) {
    ResetEvent(to.event.Get());
    const int sent = send(to.socket.Get(), bytes, static_cast<int>(size), 0);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
    if (Wait(stop, to.event.Get(), nullptr, INFINITE) != Woken::kReady) return false;
  }
  return true;
}

bool SendAll(Endpoint& to, const std::string& bytes, HANDLE stop) {
  return SendAll(to, bytes.data(), bytes.size(), stop);
}

// Reads into `buffer` until `parse` finds a whole message there (or
// something else), then drops that message from the buffer; kInvalid too
// when the peer closes, stop is set or the deadline passes.
socks5::Parsed ReadMessage(Endpoint& from, std::string& buffer, const std::function<socks5::Parsed(size_t&)>& parse,
                           HANDLE stop, Clock::time_point deadline) {
  char chunk[1024];
  for (;;) {
    size_t used = 0;
    const socks5::Parsed parsed = parse(used);
    if (parsed == socks5::Parsed::kComplete) buffer.erase(0, used);
    if (parsed != socks5::Parsed::kIncomplete) return parsed;
    ResetEvent(from.event.Get());
    const int got = recv(from.socket.Get(), chunk, sizeof(chunk), 0);
    if (got > 0) {
      buffer.append(chunk, got);
      continue;
    }
    if (got == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return socks5::Parsed::kInvalid;
    if (Wait(stop, from.event.Get(), nullptr, MillisecondsLeft(deadline)) != Woken::kReady)
      return socks5::Parsed::kInvalid;
  }
}

// A connection to the proxy by name or address; false when none of its
// addresses answers in time.
bool ConnectTo(const SocksLogin& proxy, Endpoint& out, HANDLE stop, Clock::time_point deadline) {
  std::string host = proxy.host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(proxy.port).c_str(), &hints, &found) != 0) return false;
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
  for (const addrinfo* a = found; a; a = a->ai_next) {
    Endpoint candidate;
    candidate.socket = base::UniqueSocket(socket(a->ai_family, a->ai_socktype, a->ai_protocol));
    if (!candidate.socket || !candidate.Watch()) continue;
    if (connect(candidate.socket.Get(), a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0 &&
        WSAGetLastError() != WSAEWOULDBLOCK)
      continue;
    for (;;) {
      if (Wait(stop, candidate.event.Get(), nullptr, MillisecondsLeft(deadline)) != Woken::kReady) return false;
      WSANETWORKEVENTS events{};
      if (WSAEnumNetworkEvents(candidate.socket.Get(), candidate.event.Get(), &events) != 0) break;
      if (!(events.lNetworkEvents & FD_CONNECT)) continue;
      if (events.iErrorCode[FD_CONNECT_BIT] != 0) break;
      out = std::move(candidate);
      return true;
    }
  }
  return false;
}

// Carries bytes both ways until either side closes or stop is set. Each
// round tries both sides and only waits when neither had anything, so an
// event one side's send wait reset cannot leave data unread.
void Pipe(Endpoint& a, Endpoint& b, HANDLE stop) {
  char chunk[16384];
  for (;;) {
    bool moved = false;
    for (int direction = 0; direction < 2; ++direction) {
      Endpoint& from = direction == 0 ? a : b;
      Endpoint& to = direction == 0 ? b : a;
      ResetEvent(from.event.Get());
      const int got = recv(from.socket.Get(), chunk, sizeof(chunk), 0);
      if (got == 0) return;
      if (got < 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return;
        continue;
      }
      if (!SendAll(to, chunk, static_cast<size_t>(got), stop)) return;
      moved = true;
    }
    if (!moved && Wait(stop, a.event.Get(), b.event.Get(), INFINITE) != Woken::kReady) return;
  }
}

}  // namespace

std::unique_ptr<SocksRelay> SocksRelay::Start(SocksLogin proxy) {
  std::unique_ptr<SocksRelay> relay(new SocksRelay(std::move(proxy)));
  if (!relay->Listen()) return nullptr;
  relay->acceptor_ =
      std::thread([raw = relay.get()] { base::CatchAllVoid("the proxy relay", [raw] { raw->AcceptLoop(); }); });
  return relay;
}

SocksRelay::SocksRelay(SocksLogin proxy)
    : proxy_(std::move(proxy)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SocksRelay::~SocksRelay() {
  if (stop_) SetEvent(stop_.Get());
  if (acceptor_.joinable()) acceptor_.join();
  for (Connection& c : connections_) c.thread.join();
  if (!proxy_.password.empty()) SecureZeroMemory(&proxy_.password[0], proxy_.password.size());
}

bool SocksRelay::Listen() {
  if (!winsock_.Ok() || !stop_) return false;
  listener_ = base::UniqueSocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener_) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from other machines
  int size = sizeof(address);
  if (bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_.Get(), SOMAXCONN) != 0 ||
      getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return false;
  listenerEvent_ = base::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!listenerEvent_ || WSAEventSelect(listener_.Get(), listenerEvent_.Get(), FD_ACCEPT) != 0) return false;
  port_ = ntohs(address.sin_port);
  return true;
}

void SocksRelay::AcceptLoop() {
  for (;;) {
    ResetEvent(listenerEvent_.Get());
    SOCKET accepted = accept(listener_.Get(), nullptr, nullptr);
    if (accepted != INVALID_SOCKET) {
      ForgetFinished();
      connections_.emplace_back();
      Connection& connection = connections_.back();
      connection.thread = std::thread([this, accepted, &connection] {
        base::CatchAllVoid("a proxy relay connection", [&] { Serve(base::UniqueSocket(accepted)); });
        connection.finished = true;
      });
      continue;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) return;
    if (Wait(stop_.Get(), listenerEvent_.Get(), nullptr, INFINITE) != Woken::kReady) return;
  }
}

// Threads of connections that have ended are joined as new ones come, so
// a long-lived relay does not pile them up.
void SocksRelay::ForgetFinished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (!it->finished) {
      ++it;
      continue;
    }
    it->thread.join();
    it = connections_.erase(it);
  }
}

void SocksRelay::Serve(base::UniqueSocket accepted) {
  using socks5::Parsed;
  const HANDLE stop = stop_.Get();
  const Clock::time_point deadline = Clock::now() + kHandshakeTime;
  Endpoint browser;
  browser.socket = std::move(accepted);
  if (!browser.Watch()) return;
  std::string fromBrowser, fromProxy;

  // The browser's side: SOCKS5 without login, then its CONNECT request.
  std::vector<std::uint8_t> methods;
  if (ReadMessage(
          browser, fromBrowser, [&](size_t& used) { return socks5::ParseGreeting(fromBrowser, used, methods); }, stop,
          deadline) != Parsed::kComplete)
    return;
  bool noLoginOffered = false;
  for (std::uint8_t m : methods) noLoginOffered = noLoginOffered || m == socks5::kMethodNoLogin;
  if (!noLoginOffered) {
    SendAll(browser, socks5::MethodChoice(socks5::kNoAcceptableMethod), stop);
    return;
  }
  if (!SendAll(browser, socks5::MethodChoice(socks5::kMethodNoLogin), stop)) return;
  socks5::Addressed request;
  auto readRequest = [&](size_t& used) { return socks5::ParseAddressed(fromBrowser, used, request); };
  if (ReadMessage(browser, fromBrowser, readRequest, stop, deadline) != Parsed::kComplete) {
    SendAll(browser, socks5::FailureReply(socks5::kGeneralFailure), stop);
    return;
  }
  if (request.code != socks5::kCommandConnect) {
    SendAll(browser, socks5::FailureReply(socks5::kCommandNotSupported), stop);
    return;
  }

  // The proxy's side: connect, log in, ask for the same destination.
  auto fail = [&](std::uint8_t code) { SendAll(browser, socks5::FailureReply(code), stop); };
  Endpoint proxy;
  if (!ConnectTo(proxy_, proxy, stop, deadline)) return fail(socks5::kGeneralFailure);
  std::uint8_t chosen = 0;
  if (!SendAll(proxy, socks5::Greeting({socks5::kMethodLogin}), stop) ||
      ReadMessage(
          proxy, fromProxy, [&](size_t& used) { return socks5::ParseMethodChoice(fromProxy, used, chosen); }, stop,
          deadline) != Parsed::kComplete)
    return fail(socks5::kGeneralFailure);
  if (chosen != socks5::kMethodLogin) return fail(socks5::kNotAllowed);
  std::string login;
  if (!socks5::Login(proxy_.user, proxy_.password, login)) return fail(socks5::kNotAllowed);
  const bool loginSent = SendAll(proxy, login, stop);
  SecureZeroMemory(&login[0], login.size());
  bool loggedIn = false;
  if (!loginSent ||
      ReadMessage(
          proxy, fromProxy, [&](size_t& used) { return socks5::ParseLoginStatus(fromProxy, used, loggedIn); }, stop,
          deadline) != Parsed::kComplete)
    return fail(socks5::kGeneralFailure);
  if (!loggedIn) return fail(socks5::kNotAllowed);
  std::string forwarded;
  socks5::Addressed reply;
  if (!socks5::Compose(request, forwarded) || !SendAll(proxy, forwarded, stop) ||
      ReadMessage(
          proxy, fromProxy, [&](size_t& used) { return socks5::ParseAddressed(fromProxy, used, reply); }, stop,
          deadline) != Parsed::kComplete)
    return fail(socks5::kGeneralFailure);

  // The proxy's own reply goes back as it is; on success the pipe follows,
  // with whatever either side already sent past its handshake.
  std::string replyBytes;
  socks5::Compose(reply, replyBytes);
  if (!SendAll(browser, replyBytes, stop) || reply.code != socks5::kSucceeded) return;
  if (!SendAll(browser, fromProxy, stop) || !SendAll(proxy, fromBrowser, stop)) return;
  Pipe(browser, proxy, stop);
}

}  // namespace engine
