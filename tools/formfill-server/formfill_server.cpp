#include "formfill_server.h"

#include <ws2tcpip.h>

#include <string_view>
#include <vector>

#include "link_protocol.h"
#include "script_messages.h"

namespace formfill {
namespace {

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

}  // namespace

struct FormFillServer::Link {
  int id = 0;
  std::mutex mutex;  // guards socket and linked; held while sending
  SOCKET socket = INVALID_SOCKET;
  bool linked = false;
  std::atomic<bool> finished{false};  // Serve has returned
  std::thread thread;
};

FormFillServer::FormFillServer(Events events) : events_(std::move(events)) {}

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
  stopping_ = false;
  acceptor_ = std::thread(&FormFillServer::AcceptLoop, this, listener);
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
  for (auto& link : links) link->thread.join();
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
    const BOOL noDelay = TRUE;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&kSendTimeoutMs), sizeof kSendTimeoutMs);
    JoinFinishedLinks();
    std::lock_guard<std::mutex> lock(linksMutex_);
    auto link = std::make_unique<Link>();
    link->id = ++nextLink_;
    link->socket = client;
    Link& served = *link;
    links_.push_back(std::move(link));
    served.thread = std::thread(&FormFillServer::Serve, this, std::ref(served));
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

void FormFillServer::Serve(Link& link) {
  LinkProtocol protocol;
  std::vector<char> block(kReadBlock);
  for (;;) {
    const int received = recv(link.socket, block.data(), kReadBlock, 0);
    if (received <= 0) break;
    LinkOutput out = protocol.Receive(std::string_view(block.data(), static_cast<std::size_t>(received)));
    if (!out.send.empty() || out.linked) {
      std::lock_guard<std::mutex> lock(link.mutex);
      if (!out.send.empty() && !SendAll(link.socket, out.send)) out.end = true;
      if (out.linked) link.linked = true;
    }
    if (out.linked && events_.linked) events_.linked(link.id);
    if (events_.message)
      for (const std::string& message : out.messages) events_.message(link.id, message);
    if (out.end) break;
  }
  bool wasLinked = false;
  {
    std::lock_guard<std::mutex> lock(link.mutex);
    wasLinked = link.linked;
    link.linked = false;
    CloseAbortively(link.socket);
    link.socket = INVALID_SOCKET;
  }
  if (wasLinked && events_.closed) events_.closed(link.id);
  link.finished = true;
}

int FormFillServer::SendFrames(const std::string& frames) {
  int sent = 0;
  std::lock_guard<std::mutex> lock(linksMutex_);
  for (auto& link : links_) {
    std::lock_guard<std::mutex> linkLock(link->mutex);
    if (!link->linked) continue;
    if (SendAll(link->socket, frames)) {
      ++sent;
    } else {
      shutdown(link->socket, SD_BOTH);  // its thread sees the end, closes it and tells
    }
  }
  return sent;
}

int FormFillServer::SendText(const std::string& message) { return SendFrames(LinkProtocol::TextFrame(message)); }

int FormFillServer::SendScript(const std::string& utf8Script, int pieces) {
  std::string frames;
  for (const std::string& message : ScriptMessages(utf8Script, pieces)) frames += LinkProtocol::TextFrame(message);
  return SendFrames(frames);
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
