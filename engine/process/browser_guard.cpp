#include "engine/process/browser_guard.h"

#include <windows.h>

#include <cstdint>

namespace engine {
namespace {

// Single quotes for sh; the text may hold anything but NUL.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

}  // namespace

GuardListener::GuardListener() : socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
  if (!socket_) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  if (bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      listen(socket_.Get(), 4) == 0 && getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port_ = ntohs(address.sin_port);
}

base::UniqueSocket GuardListener::Accept(const std::string& token, unsigned ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket_.Get(), &ready);
    timeval wait{0, 100 * 1000};
    if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
    base::UniqueSocket peer(accept(socket_.Get(), nullptr, nullptr));
    if (!peer) continue;
    std::string line;
    char c = 0;
    while (line.size() < 128 && recv(peer.Get(), &c, 1, 0) == 1 && c != '\n') line.push_back(c);
    if (line == token) return peer;
  }
  return base::UniqueSocket();
}

std::string RandomToken() {
  static const char hex[] = "0123456789abcdef";
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned long long state = counter.QuadPart ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                             reinterpret_cast<uintptr_t>(&counter);
  std::string token;
  for (int i = 0; i < 32; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    token.push_back(hex[(state >> 59) & 15]);
  }
  return token;
}

std::string GuardCommandLine(int port, const std::string& token, const std::string& browser,
                             const std::vector<std::string>& arguments, const std::string& unixUserDataDir) {
  std::string script = "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) + " || exit 1; echo " + token + " >&3; " +
                       ShellQuote(browser);
  for (const auto& argument : arguments) script += " " + ShellQuote(argument);
  // Chromium on Linux refuses to start as root with its sandbox on; as any
  // other user it keeps the sandbox.
  script += " $([ \"$(id -u)\" = 0 ] && echo --no-sandbox)";
  // A browser that ends by itself ends the guard too, which closes its
  // connection: a browser that cannot start is known at once rather than
  // by a port that never opens.
  // After the browser, the guard also removes its user-data folder. Again
  // for a few seconds while it stays: the browser's helper processes may
  // still be writing into it after the browser itself has ended. A browser
  // ended by a signal also leaves its single-instance socket folder in the
  // temp folder, named by a link in the user-data folder: its two entries
  // go, and the folder if that leaves it empty.
  script +=
      " </dev/null >/dev/null 2>&1 & p=$!; cat <&3 >/dev/null & c=$!;"
      " while kill -0 $p 2>/dev/null && kill -0 $c 2>/dev/null; do sleep 0.2; done;"
      " kill $p $c 2>/dev/null; wait $p; exec 3>&-; d=" +
      ShellQuote(unixUserDataDir) +
      "; s=$(readlink \"$d/SingletonSocket\"); case $s in /?*/SingletonSocket) s=${s%/SingletonSocket};"
      " rm -f \"$s/SingletonSocket\" \"$s/SingletonCookie\"; rmdir \"$s\";; esac 2>/dev/null;"
      " for i in 1 2 3 4 5 6 7 8 9 10; do rm -rf \"$d\" 2>/dev/null; [ -e \"$d\" ] || break; sleep 0.5; done";
  return "Z:\\bin\\bash -c " + WindowsQuote(script);
}

bool GuardEnded(SOCKET guard) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(guard, &ready);
  timeval now{0, 0};
  if (select(0, &ready, nullptr, nullptr, &now) <= 0) return false;
  char c = 0;
  return recv(guard, &c, 1, MSG_PEEK) <= 0;
}

std::string WindowsQuote(const std::string& text) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace engine
