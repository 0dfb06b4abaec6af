// formfill-server: a form-fill server to drive linked pages by hand (the
// usage text, UsageText, says how).
#include <windows.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "formfill_server.h"
#include "page_messages.h"
#include "script_targets.h"
#include "server_options.h"
#include "toolkit/codepage.h"
#include "upgrade_request.h"

namespace {

// Shared by Print and Complain, so that lines from the links' threads and the operator's thread do
// not mix.
std::mutex printing;

// The conversion is done before the lock is taken, so other threads wait only for the writing. The
// flush shows the line at once even when the output is a pipe.
void Print(int link, const std::string& utf8Line) {
  const std::string line = toolkit::WideToText(toolkit::Utf8ToWide(utf8Line));
  std::lock_guard<std::mutex> lock(printing);
  std::printf("[%d] %s\n", link, line.c_str());
  std::fflush(stdout);
}

void Complain(const std::string& text) {
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stderr, "formfill-server: %s\n", text.c_str());
}

// Runs on the operator's thread, which waits for typed lines while the handlers given to the
// server print what the links do. Returns 1 when the port cannot be listened on, and 0 once the
// input has ended and the server is stopped.
int Serve(const formfill::ServerOptions& options) {
  formfill::FormFillServer server(
      {
          [](int link, const std::string& origin) {
            Print(link, "linked from " + (origin.empty() ? std::string("no origin") : formfill::Printable(origin)));
          },
          [](int link, const std::string& message) {
            // Heartbeats only say the link lives; everything else is shown.
            if (formfill::ClassifyPageMessage(message).kind != formfill::PageMessageKind::kHeartbeat)
              Print(link, message);
          },
          [](int link) { Print(link, "closed"); },
          [](int link, const std::string& why) { Print(link, why); },
      },
      options.settings);
  if (!server.Start(options.port)) {
    Complain("cannot listen on 127.0.0.1:" + std::to_string(options.port));
    return 1;
  }
  std::string origins;
  // Each origin brings its own leading space, so the list follows "pages of" directly.
  for (const std::string& origin : options.settings.origins) origins += " " + origin;
  Complain("ws://127.0.0.1:" + std::to_string(server.Port()) + "/echo, linking " +
           (origins.empty() ? std::string("pages of every origin") : "pages of" + origins));
  std::string line;
  while (std::getline(std::cin, line)) {
    // getline removes only the line feed; a carriage return from piped text would otherwise become
    // part of the script.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Converted to UTF-8 before parsing, so that typed names and the script are in the encoding
    // the pages' messages have.
    const std::optional<formfill::ScriptLine> parsed =
        formfill::ParseScriptLine(toolkit::WideToUtf8(toolkit::TextToWide(line)));
    if (!parsed) {
      Complain("\"@\" wants link numbers or identifiers, e.g. @1,page%201 SCRIPT (nothing sent)");
      continue;
    }
    // SendScript returns the number of links it sent to. With none, the targets tell whether no
    // page is linked or the names matched nothing.
    if (server.SendScript(parsed->script, options.pieces, parsed->targets) == 0)
      Complain(parsed->targets.empty() ? "no page is linked" : "no linked page has those names");
  }
  server.Stop();
  return 0;
}

}  // namespace

// The exit code is 0 after a normal run or a request for help, 2 for a command line not
// understood, and 1 when listening fails or an exception ends the program.
int main(int argc, char** argv) {
  // The threads of the links have barriers of their own; this is the
  // operator's thread's.
  try {
    std::string error;
    const std::optional<formfill::ServerOptions> options =
        formfill::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options || options->help) {
      // Usage that was asked for goes to stdout; after a mistake it follows the error on stderr.
      if (!options) std::fprintf(stderr, "formfill-server: %s\n\n", error.c_str());
      const std::string usage(formfill::UsageText());
      std::fputs(usage.c_str(), options ? stdout : stderr);
      return options ? 0 : 2;
    }
    return Serve(*options);
  } catch (const std::exception& e) {
    Complain(std::string("stopped: ") + e.what());
  } catch (...) {
    Complain("stopped: an unknown error");
  }
  return 1;
}
