// A listening TCP socket on 127.0.0.1 at a port the system picks, for the
// small servers tests run (test servers never listen beyond loopback).
#pragma once
#include <winsock2.h>

namespace testing_support {

// The socket (the caller closes it) with `port` set; INVALID_SOCKET when
// the system refuses. Winsock must be started.
SOCKET ListenOnLoopback(unsigned short& port, int backlog = 16);

}  // namespace testing_support
