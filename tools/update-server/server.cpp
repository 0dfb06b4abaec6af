/*
 * Answers HTTP requests on the loopback address with files from a root folder, or with
 * deliberately broken replies chosen by path suffix. One thread accepts connections and gives each
 * its own worker thread, which reads one request, replies and closes. The mutex guards the client,
 * worker and path lists and the mode table, while atomics carry the stop signal and the request
 * count. Stopping sets the flag, closes the listener, shuts the connections down, and joins the
 * accept thread before the workers, so no worker can appear after the list is taken.
 */
#include "server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace testserver {
namespace {

struct WinsockStart {
  WinsockStart() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};

bool SendAll(SOCKET socket, const char* data, size_t size) {
  while (size > 0) {
    // send may take only part of the data, so the loop advances by what was taken; the 1 MB limit
    // keeps the length within an int.
    const int sent = send(socket, data, static_cast<int>(std::min<size_t>(size, 1 << 20)), 0);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool SendText(SOCKET socket, const std::string& text) { return SendAll(socket, text.data(), text.size()); }

std::string Header(int status, const char* reason, unsigned long long length, const char* type) {
  char text[256];
  std::snprintf(text, sizeof text,
                "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %llu\r\nConnection: close\r\n\r\n", status,
                reason, type, length);
  return text;
}

void SendNotFound(SOCKET socket) {
  const std::string page = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>";
  SendText(socket, Header(404, "Not Found", page.size(), "text/html") + page);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UrlDecode(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    // Only a % followed by two hex digits is decoded: %41 becomes A, while %zz or a final %4 stays
    // as it is.
    if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 && HexValue(path[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

// The static local starts Winsock once per process, when the first server is built.
UpdateServer::UpdateServer(std::string rootFolder) : root_(std::move(rootFolder)) { static WinsockStart winsock; }

UpdateServer::~UpdateServer() { Stop(); }

std::string UpdateServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

bool UpdateServer::Start(int port) {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  int length = sizeof address;
  // With port 0 the system picks a free port at bind, and getsockname reads it back for Port and
  // BaseAddress.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return false;
  }
  port_ = ntohs(address.sin_port);
  // Reset before the thread starts: with stopping_ still set from an earlier Stop, AcceptLoop
  // would drop its first client and end.
  stopping_ = false;
  listenerClosed_ = false;
  acceptThread_ = std::thread(&UpdateServer::AcceptLoop, this);
  return true;
}

void UpdateServer::CloseListener() {
  // Stop and a worker in Kill mode can both get here; the exchange lets only the first one close
  // the socket.
  if (listener_ != INVALID_SOCKET && !listenerClosed_.exchange(true)) closesocket(listener_);
}

void UpdateServer::Stop() {
  stopping_ = true;
  CloseListener();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Wakes workers blocked in recv or send. The handles are closed by Serve, not here.
    for (SOCKET client : clients_) shutdown(client, SD_BOTH);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock but joined without it, because each worker needs the mutex to
    // finish.
    workers.swap(workers_);
  }
  for (std::thread& worker : workers)
    if (worker.joinable()) worker.join();
}

std::vector<std::string> UpdateServer::RequestedPaths() {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void UpdateServer::SetMode(Mode mode, const std::string& pathSuffix) {
  std::lock_guard<std::mutex> lock(mutex_);
  modes_[pathSuffix] = mode;
}

Mode UpdateServer::ModeFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first match in the map's sorted order wins, not the longest: with ".txt" and "_update.txt"
  // both set, "/_update.txt" gets the mode of ".txt".
  for (const auto& [suffix, mode] : modes_)
    if (!suffix.empty() && path.size() >= suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return mode;
  const auto any = modes_.find("");
  return any == modes_.end() ? Mode::Normal : any->second;
}

void UpdateServer::AcceptLoop() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    // Closing the listener makes accept fail, which ends this thread.
    if (client == INVALID_SOCKET) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under the lock: a client accepted during Stop is either already listed for its
    // shutdown or dropped here.
    if (stopping_) {
      closesocket(client);
      return;
    }
    clients_.push_back(client);
    workers_.emplace_back(&UpdateServer::Serve, this, client);
  }
}

void UpdateServer::Serve(SOCKET client) {
  std::string request;
  char buffer[4096];
  // Reads up to the blank line that ends the headers, giving up at 64 KB or when the peer closes.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  ++requests_;
  const size_t pathStart = request.find(' ');
  const size_t pathEnd = pathStart == std::string::npos ? std::string::npos : request.find(' ', pathStart + 1);
  std::string path = pathEnd == std::string::npos ? "/" : request.substr(pathStart + 1, pathEnd - pathStart - 1);
  // The query is cut off before decoding, so an encoded %3F stays part of the path.
  path = UrlDecode(path.substr(0, path.find('?')));
  const Mode mode = ModeFor(path);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(path);
  }

  // Tested on the decoded path, so %2e%2e is refused as well.
  if (mode == Mode::NotFound || path.find("..") != std::string::npos) {
    SendNotFound(client);
  } else if (mode == Mode::Garbage) {
    std::string garbage(5 << 20, '\0');
    // Seeded with the path length, so the same path gets the same bytes each time.
    std::mt19937 random(static_cast<unsigned>(path.size()));
    for (char& c : garbage) c = static_cast<char>(random());
    SendText(client, Header(200, "OK", garbage.size(), "application/octet-stream") + garbage);
  } else {
    std::string file = root_ + path;
    std::replace(file.begin(), file.end(), '/', '\\');
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &size)) {
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
      SendNotFound(client);
    } else {
      const auto total = static_cast<unsigned long long>(size.QuadPart);
      // The header still announces the full length: for a file of 1001 bytes, 500 are sent and the
      // client sees the body end early.
      const bool cut = mode == Mode::CutOff || mode == Mode::Kill;
      const unsigned long long toSend = cut ? total / 2 : total;
      const size_t piece = mode == Mode::Slow ? 4096 : (1 << 20);
      std::vector<char> chunk(piece);
      bool ok = SendText(client, Header(200, "OK", total, "application/octet-stream"));
      unsigned long long sent = 0;
      while (ok && sent < toSend && !stopping_) {
        if (mode == Mode::Slow) Sleep(200);
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min<unsigned long long>(piece, toSend - sent));
        if (!ReadFile(handle, chunk.data(), want, &read, nullptr) || read == 0) break;
        ok = SendAll(client, chunk.data(), read);
        sent += read;
      }
      CloseHandle(handle);
      // A worker cannot call Stop, which would join the worker itself. It only signals the end and
      // closes the listener; the joining is left to a later Stop or the destructor.
      if (mode == Mode::Kill) {
        stopping_ = true;
        CloseListener();
      }
    }
  }
  shutdown(client, SD_SEND);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Unlisted before closing, so Stop never shuts down a handle the system has already given to
    // another socket.
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
  }
  closesocket(client);
}

}  // namespace testserver
