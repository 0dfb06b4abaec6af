/*
 * Binds a loopback TCP socket to port 0, which makes the system choose a free port, and reads the
 * choice back.
 */
#include "tests/support/loopback_listener.h"

namespace testing_support {

SOCKET ListenOnLoopback(unsigned short& port, int backlog) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  // getsockname overwrites the address with the bound one, which is where the port below comes
  // from.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(s, backlog) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  port = ntohs(address.sin_port);
  return s;
}

}  // namespace testing_support
