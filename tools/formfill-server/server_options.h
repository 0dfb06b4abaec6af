// The form-fill server's settings and its command line:
//   formfill-server [OPTIONS] PORT [PIECES]
// (UsageText has the whole story for the operator).
#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link_protocol.h"

namespace formfill {

// Who may link and what one link, and all of them, may cost. The defaults
// suit a few dozen pages on the i686 program; tests make them small.
struct ServerSettings {
  std::vector<std::string> origins;             // that may link; empty: every origin (and none)
  std::size_t maxLinks = 64;                    // connections at once; one more is answered 503
  std::size_t maxMessage = kDefaultMaxMessage;  // one message of a page; more is closed with 1009
  std::size_t maxBuffered = 32u << 20;          // held over all connections; more is closed with 1013
  // From connecting to the page's announcement (a page announces as soon
  // as its link opens), and since a linked page's last bytes (it sends a
  // heartbeat every 5 s).
  std::chrono::milliseconds announceTimeout{10000};
  std::chrono::milliseconds idleTimeout{30000};
};

struct ServerOptions {
  int port = 0;
  int pieces = 1;
  ServerSettings settings;
  bool help = false;  // asked for the usage text
};

// The options of `args` (the arguments after the program's name); nothing,
// with `error` set, when they are not understood.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);

std::string_view UsageText();

}  // namespace formfill
