/*
 * Answers HTTP requests on loopback with one accepting thread plus one thread per connection. The
 * constructor opens the listener and starts the accept loop, which hands each socket to
 * ServeConnection; that reads a request, records it, picks a fixed page or the fallback, and loops
 * for the next request on the same socket. The test's calls and the serving threads share the
 * pages, the record and the open sockets under one mutex. Stopping sets an atomic flag first, then
 * wakes what is blocked, then joins the threads.
 */
#include "http_server.h"

#include "loopback_listener.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace testing_support {
namespace {

struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockUser() { WSACleanup(); }
};

// send may take only part of the data, so the rest is offered again until all is gone; false means
// the connection failed.
bool SendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

HttpServer::HttpServer() {
  // A function-local static starts Winsock before the first listener is made and keeps it up for
  // later servers until the process exits.
  static WinsockUser winsock;
  unsigned short port = 0;
  const SOCKET s = ListenOnLoopback(port, 64);
  listener_ = s;
  // A failed listener leaves port_ at 0, so Running() is false, and no thread is started for the
  // destructor to join.
  if (s == INVALID_SOCKET) return;
  port_ = port;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
  // Set before the mutex is taken: a client accepted around now is either in open_ already and
  // shut down below, or finds the flag set in AcceptLoop and is closed there.
  stopping_ = true;
  if (listener_ != INVALID_SOCKET) closesocket(static_cast<SOCKET>(listener_));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (uintptr_t s : open_) shutdown(static_cast<SOCKET>(s), SD_BOTH);
  }
  // A hanging connection tests the flag under the mutex, and the mutex was held above after the
  // flag was set, so this wake-up cannot fall between its test and its wait.
  stopped_.notify_all();
  // The acceptor ends first because it appends to threads_, which the next loop walks without the
  // lock.
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& t : threads_) t.join();
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Serve(const std::string& path, HttpResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[path] = std::move(response);
}

void HttpServer::Fallback(std::function<HttpResponse(const HttpRequest&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  fallback_ = std::move(handler);
}

std::vector<HttpRequest> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Compares the path with its query: a request for /a?x=1 can be answered by the page /a, yet
// Count("/a") leaves it out.
int HttpServer::Count(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(
      std::count_if(requests_.begin(), requests_.end(), [&](const HttpRequest& r) { return r.path == path; }));
}

void HttpServer::KeepRequests(bool keep) {
  std::lock_guard<std::mutex> lock(mutex_);
  keepRequests_ = keep;
  // Swapping with an empty vector gives back the memory too, which clear() would keep.
  if (!keep) std::vector<HttpRequest>().swap(requests_);
}

void HttpServer::AcceptLoop() {
  for (;;) {
    SOCKET client = accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
    if (client == INVALID_SOCKET) {
      // A connection the browser dropped before it was taken fails this one
      // accept; only a closed listener ends the loop.
      const int error = WSAGetLastError();
      if (stopping_ || error == WSAENOTSOCK || error == WSAEINVAL || error == WSAEINTR) return;
      Sleep(1);
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      closesocket(client);
      return;
    }
    open_.push_back(client);
    threads_.emplace_back([this, client] { ServeConnection(client); });
  }
}

namespace {

// recv that gives up when the server stops: browsers keep idle connections
// open for minutes, and a blocked recv is not woken by shutdown under Wine.
int ReceiveUnlessStopping(SOCKET s, char* block, int size, const std::atomic<bool>& stopping) {
  // Each round waits at most 50 ms, so a stop is noticed within about that time. select changes
  // the set it is given, hence the rebuilding in every round.
  while (!stopping) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval wait{0, 50 * 1000};
    const int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready < 0) return -1;
    if (ready > 0) return recv(s, block, size, 0);
  }
  return -1;
}

}  // namespace

void HttpServer::ServeConnection(uintptr_t raw) {
  const SOCKET s = static_cast<SOCKET>(raw);
  std::string buffer;
  char block[8192];
  for (;;) {
    size_t headerEnd;
    // A request may arrive in several pieces, or already sit in the buffer behind the previous
    // one, so receiving happens only while the blank line is lacking.
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      const int n = ReceiveUnlessStopping(s, block, sizeof(block), stopping_);
      if (n <= 0) goto done;
      buffer.append(block, static_cast<size_t>(n));
    }
    HttpRequest request;
    {
      std::istringstream head(buffer.substr(0, headerEnd));
      std::string line, version;
      std::getline(head, line);
      std::istringstream first(line);
      first >> request.method >> request.path >> version;
      while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // Lower case lets the content-length lookup below work however the client spelled the
        // name.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
      }
    }
    buffer.erase(0, headerEnd + 4);
    const size_t length = request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    while (buffer.size() < length) {
      const int n = ReceiveUnlessStopping(s, block, sizeof(block), stopping_);
      if (n <= 0) goto done;
      buffer.append(block, static_cast<size_t>(n));
    }
    // Only the body leaves the buffer: with a length of 3 and "abcGET /" held, the body is "abc"
    // and "GET /" begins the next request.
    request.body = buffer.substr(0, length);
    buffer.erase(0, length);

    HttpResponse response;
    std::function<HttpResponse(const HttpRequest&)> fallback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (keepRequests_) requests_.push_back(request);
      const std::string path = request.path.substr(0, request.path.find('?'));
      // The path with its query is tried first, so a page at /a?x=1 wins over one at /a.
      auto page = pages_.find(request.path);
      if (page == pages_.end()) page = pages_.find(path);
      if (page != pages_.end())
        response = page->second;
      else if (fallback_)
        fallback = fallback_;
      else
        response.status = 404, response.contentType = "text/plain", response.body = "not found";
    }
    // Outside the lock: a handler may take its time (a page held back)
    // while other connections and the test's own queries go on.
    if (fallback) response = fallback(request);
    if (response.hang) {
      // Waiting releases the mutex, so other connections are still served meanwhile.
      std::unique_lock<std::mutex> lock(mutex_);
      stopped_.wait(lock, [this] { return stopping_.load(); });
      break;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                         "\r\nContent-Type: " + response.contentType +
                         "\r\nContent-Length: " + std::to_string(response.body.size()) +
                         "\r\nCache-Control: no-store\r\n";
    for (const auto& header : response.headers) answer += header.first + ": " + header.second + "\r\n";
    answer += "\r\n" + response.body;
    if (!SendAll(s, answer)) break;
  }
done:
  // Leaving open_ and closing happen under one lock, so the destructor never shuts down a handle
  // already closed and perhaps reused.
  std::lock_guard<std::mutex> lock(mutex_);
  open_.erase(std::remove(open_.begin(), open_.end(), raw), open_.end());
  closesocket(s);
}

}  // namespace testing_support
