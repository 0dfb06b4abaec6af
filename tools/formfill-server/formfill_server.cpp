#include "formfill_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>
#include <system_error>
#include <vector>

#include "link_protocol.h"
#include "page_messages.h"
#include "script_messages.h"
#include "script_targets.h"

namespace formfill {
namespace {

using Clock = std::chrono::steady_clock;

struct WinsockStart {
  WinsockStart() {
    WSADATA data;
    ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  bool ok = false;
};

// A page that takes no data for this long has its link ended, so one stuck
// page cannot hold the sender (and every other page) for ever.
constexpr DWORD kSendTimeoutMs = 10000;
constexpr int kReadBlock = 64 * 1024;

// One connection too many is told so before it sends anything: it never
// gets a thread, so it cannot be read.
constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 5\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// Close 1011 (internal error), sent when serving a link failed.
constexpr char kFailedClose[] = {'\x88', '\x02', '\x03', '\xF3'};

bool SendAll(SOCKET socket, std::string_view data) {
  while (!data.empty()) {
    const int sent = send(socket, data.data(), static_cast<int>(data.size()), 0);
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Ends the connection at once with a reset: the server keeps no TIME_WAIT
// entry for it, so a stopped server can listen on its port again at once.
void CloseAbortively(SOCKET socket) {
  const linger abort{1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  closesocket(socket);
}

// 1: bytes (or the end) to read; 0: none within `wait`; -1: the socket failed.
int WaitReadable(SOCKET socket, Clock::duration wait) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
  const auto bounded = std::clamp<long long>(us, 0, 60'000'000);  // the caller looks at its clock again
  timeval timeout{static_cast<long>(bounded / 1'000'000), static_cast<long>(bounded % 1'000'000)};
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  const int ready = select(0, &readable, nullptr, nullptr, &timeout);
  return ready == SOCKET_ERROR ? -1 : (ready > 0 ? 1 : 0);
}

long long Milliseconds(std::chrono::milliseconds span) { return static_cast<long long>(span.count()); }

}  // namespace

struct FormFillServer::Link {
  int id = 0;
  std::mutex mutex;  // guards socket, linked, announced and identifier; held while sending
  SOCKET socket = INVALID_SOCKET;
  bool linked = false;
  bool announced = false;
  std::string identifier;             // of the last announcement (UTF-8)
  std::size_t held = 0;               // this connection's part of buffered_ (its thread's alone)
  std::atomic<bool> finished{false};  // Serve has returned
  std::thread thread;
};

FormFillServer::FormFillServer(Events events, ServerSettings settings)
    : events_(std::move(events)), settings_(std::move(settings)) {
  access_.origins = settings_.origins;
}

FormFillServer::~FormFillServer() { Stop(); }

bool FormFillServer::Start(int port) {
  static const WinsockStart winsock;
  if (!winsock.ok || listener_ != INVALID_SOCKET || port < 0 || port > 65535) return false;
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return false;
  // No other program may take over the port while we hold it. Wine may not
  // know the option; the listener is still loopback-only without it.
  const BOOL exclusive = TRUE;
  setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
  address.sin_port = htons(static_cast<u_short>(port));
  int length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener);
    return false;
  }
  listener_ = listener;
  port_ = ntohs(address.sin_port);
  access_.port = port_;  // before any connection's thread reads it
  stopping_ = false;
  try {
    acceptor_ = std::thread(&FormFillServer::AcceptLoop, this, listener);
  } catch (const std::system_error&) {
    closesocket(listener);
    listener_ = INVALID_SOCKET;
    port_ = 0;
    return false;
  }
  return true;
}

void FormFillServer::Stop() {
  if (listener_ == INVALID_SOCKET) return;
  stopping_ = true;  // the acceptor's failing accept now means stop
  closesocket(listener_);
  listener_ = INVALID_SOCKET;
  if (acceptor_.joinable()) acceptor_.join();
  std::list<std::unique_ptr<Link>> links;
  {
    std::lock_guard<std::mutex> lock(linksMutex_);
    links.swap(links_);
  }
  for (auto& link : links) {
    std::lock_guard<std::mutex> lock(link->mutex);
    if (link->socket != INVALID_SOCKET) shutdown(link->socket, SD_BOTH);
  }
  // Outside the lock: a page's thread may be sending from an event.
  for (auto& link : links)
    if (link->thread.joinable()) link->thread.join();
  port_ = 0;
}

void FormFillServer::AcceptLoop(SOCKET listener) {
  for (;;) {
    const SOCKET client = accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) {
      if (stopping_) return;
      Sleep(10);  // out of sockets or memory: give the system a moment
      continue;
    }
    try {
      Accept(client);
    } catch (const std::exception& e) {
      // Accept has closed the connection: the others and the listener go on.
      const std::string why = std::string("failed: cannot serve a connection: ") + e.what();
      Tell([&] {
        if (events_.dropped) events_.dropped(0, why);
      });
    } catch (...) {
      Tell([&] {
        if (events_.dropped) events_.dropped(0, "failed: cannot serve a connection");
      });
    }
  }
}

void FormFillServer::Accept(SOCKET client) {
  const BOOL noDelay = TRUE;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&kSendTimeoutMs), sizeof kSendTimeoutMs);
  int id = 0;
  try {
    JoinFinishedLinks();
    std::unique_lock<std::mutex> lock(linksMutex_);
    id = ++nextLink_;
    const std::size_t live = live_;
    if (live >= settings_.maxLinks) {
      lock.unlock();
      SendAll(client, kBusy);  // a fresh socket's buffer takes these few bytes at once
      CloseAbortively(client);
      const std::string why = "refused: " + std::to_string(live) + " connections already (503)";
      Tell([&] {
        if (events_.dropped) events_.dropped(id, why);
      });
      return;
    }
    links_.push_back(std::make_unique<Link>());
    Link& served = *links_.back();
    served.id = id;
    served.socket = client;
    ++live_;
    try {
      served.thread = std::thread(&FormFillServer::Serve, this, std::ref(served));
    } catch (...) {
      --live_;
      links_.pop_back();
      throw;
    }
  } catch (...) {
    CloseAbortively(client);
    throw;
  }
}

void FormFillServer::JoinFinishedLinks() {
  std::lock_guard<std::mutex> lock(linksMutex_);
  for (auto it = links_.begin(); it != links_.end();) {
    if (!(*it)->finished) {
      ++it;
      continue;
    }
    (*it)->thread.join();
    it = links_.erase(it);
  }
}

// An event that throws while a link is being ended has nothing left to end;
// the link's own line (dropped) has been told or is being told.
void FormFillServer::Tell(const std::function<void()>& event) {
  try {
    event();
  } catch (...) {
  }
}

void FormFillServer::Serve(Link& link) {
  std::string why;
  bool failed = false;
  // Whatever escapes (a failed allocation, an event that throws) ends this
  // link only, with a line saying why; the others are served on.
  try {
    why = ServeLink(link);
  } catch (const std::exception& e) {
    failed = true;
    try {
      why = std::string("failed: ") + e.what();
    } catch (...) {
    }
  } catch (...) {
    failed = true;
  }
  if (failed && why.empty()) why = "failed: an unknown error";
  bool wasLinked = false;
  {
    std::lock_guard<std::mutex> lock(link.mutex);
    wasLinked = link.linked;
    link.linked = false;
    if (failed && wasLinked) SendAll(link.socket, std::string_view(kFailedClose, sizeof kFailedClose));
    CloseAbortively(link.socket);
    link.socket = INVALID_SOCKET;
  }
  --live_;  // before the events: whoever hears of the end may connect again at once
  buffered_ -= link.held;
  link.held = 0;
  if (!why.empty())
    Tell([&] {
      if (events_.dropped) events_.dropped(link.id, why);
    });
  if (wasLinked)
    Tell([&] {
      if (events_.closed) events_.closed(link.id);
    });
  link.finished = true;
}

bool FormFillServer::Account(Link& link, std::size_t held) {
  const bool grew = held > link.held;
  if (grew) {
    buffered_ += held - link.held;
  } else {
    buffered_ -= link.held - held;
  }
  link.held = held;
  return !grew || buffered_ <= settings_.maxBuffered;
}

// Serves one connection until it ends; what this side ended it for (empty
// when the page or Stop ended it).
std::string FormFillServer::ServeLink(Link& link) {
  LinkProtocol protocol(access_, settings_.maxMessage);
  std::vector<char> block(kReadBlock);
  const Clock::time_point connected = Clock::now();
  Clock::time_point heard = connected;
  bool announced = false;
  for (;;) {
    LinkOutput out;
    const Clock::time_point now = Clock::now();
    Clock::time_point deadline = heard + settings_.idleTimeout;
    if (!announced) deadline = std::min(deadline, connected + settings_.announceTimeout);
    if (now >= deadline) {
      const bool silent = heard + settings_.idleTimeout <= now;
      const std::string span = std::to_string(Milliseconds(silent ? settings_.idleTimeout : settings_.announceTimeout));
      if (!protocol.Linked()) {
        protocol.End(0, "408 Request Timeout", "refused: no upgrade within " + span + " ms (408)", out);
      } else if (silent) {
        protocol.End(1008, {}, "closed: silent for " + span + " ms (1008)", out);
      } else {
        protocol.End(1008, {}, "closed: no announcement within " + span + " ms (1008)", out);
      }
    } else {
      const int ready = WaitReadable(link.socket, deadline - now);
      if (ready < 0) return {};
      if (ready == 0) continue;  // the deadline is looked at again
      const int received = recv(link.socket, block.data(), kReadBlock, 0);
      if (received <= 0) return {};
      heard = Clock::now();
      out = protocol.Receive(std::string_view(block.data(), static_cast<std::size_t>(received)));
      if (!Account(link, protocol.HeldBytes()) && !out.end)
        protocol.End(1013, "503 Service Unavailable",
                     "closed: over " + std::to_string(settings_.maxBuffered) + " bytes held for all links (1013)", out);
    }
    if (!out.send.empty() || out.linked) {
      std::lock_guard<std::mutex> lock(link.mutex);
      if (!out.send.empty() && !SendAll(link.socket, out.send)) out.end = true;
      if (out.linked) link.linked = true;
    }
    if (out.linked && events_.linked) events_.linked(link.id, out.origin);
    for (const std::string& message : out.messages) {
      const PageMessage page = ClassifyPageMessage(message);
      if (page.kind == PageMessageKind::kAnnouncement) {
        std::lock_guard<std::mutex> lock(link.mutex);
        link.identifier = page.text;
        link.announced = announced = true;
      }
      if (events_.message) events_.message(link.id, message);
    }
    if (out.end) return out.why;
  }
}

int FormFillServer::SendFrames(const std::string& frames, const std::vector<std::string>& targets) {
  int sent = 0;
  std::lock_guard<std::mutex> lock(linksMutex_);
  for (auto& link : links_) {
    std::lock_guard<std::mutex> linkLock(link->mutex);
    if (!link->linked || !NamesLink(targets, link->id, link->identifier, link->announced)) continue;
    if (SendAll(link->socket, frames)) {
      ++sent;
    } else {
      shutdown(link->socket, SD_BOTH);  // its thread sees the end, closes it and tells
    }
  }
  return sent;
}

int FormFillServer::SendText(const std::string& message, const std::vector<std::string>& targets) {
  return SendFrames(LinkProtocol::TextFrame(message), targets);
}

int FormFillServer::SendScript(const std::string& utf8Script, int pieces, const std::vector<std::string>& targets) {
  std::string frames;
  for (const std::string& message : ScriptMessages(utf8Script, pieces)) frames += LinkProtocol::TextFrame(message);
  return SendFrames(frames, targets);
}

int FormFillServer::LinkedPages() {
  int linked = 0;
  std::lock_guard<std::mutex> lock(linksMutex_);
  for (auto& link : links_) {
    std::lock_guard<std::mutex> linkLock(link->mutex);
    if (link->linked) ++linked;
  }
  return linked;
}

}  // namespace formfill
