/*
 * Reads the command line into ServerOptions and holds the usage text. One pass takes each "--"
 * option with the argument after it and sets the others aside; these are checked after the loop as
 * PORT and PIECES. Numbers go through ReadNumber, whose ranges keep the later casts to smaller
 * types from losing anything. The first mistake ends the parsing with `error` set.
 */
#include "server_options.h"

#include <cerrno>
#include <cstdlib>

namespace formfill {
namespace {

// Each thread of a connection reserves its stack in the i686 program's
// 2 GiB of address space: a few hundred links at most.
constexpr long long kMostLinks = 256;
constexpr long long kMostMessage = 64ll << 20;
// 536870912 bytes, which still fits the 32-bit std::size_t of an i686 program.
constexpr long long kMostBuffered = 512ll << 20;
constexpr long long kLongestTimeout = 24 * 3600;

// Accepts plain decimal digits within the range given, ends included, and leaves `number` alone on
// failure. The first character is tested because strtoll would also take leading spaces and a
// sign.
bool ReadNumber(const std::string& text, long long low, long long high, long long& number) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would be
  // taken for its own.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // `end` stops at the first character that is not a digit, so "80x" is refused.
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  number = value;
  return true;
}

}  // namespace

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
  ServerOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help ends the parsing at once: later arguments are not looked at, but a mistake before it
    // has already been reported.
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      options.help = true;
      return options;
    }
    // Only "--" at the very start makes an option; "-5" is set aside and then refused as a number.
    if (arg.rfind("--", 0) != 0) {
      positional.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = arg + " wants a value";
      return std::nullopt;
    }
    // The next argument is the value whatever it looks like, so "--max-links --origin" fails on
    // the value "--origin".
    const std::string& value = args[++i];
    long long number = 0;
    if (arg == "--origin") {
      if (value.empty() || value.find("://") == std::string::npos) {
        error = "--origin wants an origin such as https://example.com, not \"" + value + "\"";
        return std::nullopt;
      }
      options.settings.origins.push_back(value);
    } else if (arg == "--max-links" && ReadNumber(value, 1, kMostLinks, number)) {
      options.settings.maxLinks = static_cast<std::size_t>(number);
    } else if (arg == "--max-message" && ReadNumber(value, 1, kMostMessage, number)) {
      options.settings.maxMessage = static_cast<std::size_t>(number);
    } else if (arg == "--max-buffered" && ReadNumber(value, 1, kMostBuffered, number)) {
      options.settings.maxBuffered = static_cast<std::size_t>(number);
    } else if (arg == "--announce-timeout" && ReadNumber(value, 1, kLongestTimeout, number)) {
      options.settings.announceTimeout = std::chrono::seconds(number);
    } else if (arg == "--idle-timeout" && ReadNumber(value, 1, kLongestTimeout, number)) {
      options.settings.idleTimeout = std::chrono::seconds(number);
    } else {
      // Reached by an unknown option and also by a known one whose number was refused, as
      // ReadNumber is part of each condition: "--max-links 300 is not understood".
      error = arg;
      error += " " + value + " is not understood";
      return std::nullopt;
    }
  }
  long long number = 0;
  // The count is tested first, so positional[0] exists when it is read.
  if (positional.empty() || positional.size() > 2 || !ReadNumber(positional[0], 1, 65535, number)) {
    error = "a PORT (1-65535) and at most PIECES are wanted";
    return std::nullopt;
  }
  options.port = static_cast<int>(number);
  if (positional.size() == 2) {
    if (!ReadNumber(positional[1], 1, 1 << 20, number)) {
      error = "PIECES is a number from 1 to 1048576";
      return std::nullopt;
    }
    options.pieces = static_cast<int>(number);
  }
  return options;
}

// The defaults and limits in this text are written out by hand and must change together with
// ServerSettings and the constants above; 33554432, for one, is 32u << 20. The view is of a
// literal, so it stays valid for the whole run.
std::string_view UsageText() {
  return R"(usage: formfill-server [OPTIONS] PORT [PIECES]

Listens on ws://127.0.0.1:PORT/echo for pages linked with
PageAutomation::ConnectFormFillServer(PORT, IDENTIFIER). Each line typed is
a script run by the linked pages (sent in PIECES messages, 1 by default);
their announcements and answers are printed, headed by the link's number.

  SCRIPT                 goes to every linked page
  @NAMES SCRIPT          goes to the links NAMES names: link numbers or page
                         identifiers, separated by commas (write a space,
                         comma or % inside a name as %20, %2C, %25),
                         e.g.  @2,login%20page document.title

A linked page runs whatever this server sends it, with the page's rights on
its own site: give the origins whose pages may link.

  --origin ORIGIN        only pages of ORIGIN (e.g. https://example.com) may
                         link; may be given again. Without it any page may,
                         and each new link's origin is printed: check it.
  --max-links N          connections at once (default 64, at most 256)
  --max-message BYTES    one message of a page (default 4194304)
  --max-buffered BYTES   bytes held for all connections (default 33554432)
  --announce-timeout S   seconds from connecting to the page's announcement
                         (default 10)
  --idle-timeout S       seconds a linked page may stay silent (default 30;
                         pages send a heartbeat every 5)

Only a request naming this server (Host 127.0.0.1:PORT or localhost:PORT)
links. Text in and out is in code page 936. Ends with its input.
)";
}

}  // namespace formfill
