// formfill-server: a form-fill server to drive linked pages by hand.
//   formfill-server PORT [PIECES]
// Listens on ws://127.0.0.1:PORT/echo. Each line typed on standard input is
// sent to every linked page as a script (in PIECES messages, 1 by default);
// each page's announcement and answers are printed, headed by the page's
// link number. Text in and out is in code page 936. Ends with its input.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "formfill_server.h"
#include "page_messages.h"
#include "toolkit/codepage.h"

namespace {

std::mutex printing;

void Print(int link, const std::string& utf8Line) {
  const std::string line = toolkit::WideToText(toolkit::Utf8ToWide(utf8Line));
  std::lock_guard<std::mutex> lock(printing);
  std::printf("[%d] %s\n", link, line.c_str());
  std::fflush(stdout);
}

bool ReadNumber(const char* text, int low, int high, int& number) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  number = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  int pieces = 1;
  if (argc < 2 || argc > 3 || !ReadNumber(argv[1], 1, 65535, port) ||
      (argc == 3 && !ReadNumber(argv[2], 1, 1 << 20, pieces))) {
    std::fputs("usage: formfill-server PORT [PIECES]\n", stderr);
    return 2;
  }
  formfill::FormFillServer server({
      [](int link) { Print(link, "linked"); },
      [](int link, const std::string& message) {
        // Heartbeats only say the link lives; everything else is shown.
        if (formfill::ClassifyPageMessage(message).kind != formfill::PageMessageKind::kHeartbeat) Print(link, message);
      },
      [](int link) { Print(link, "closed"); },
  });
  if (!server.Start(port)) {
    std::fprintf(stderr, "formfill-server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::fprintf(stderr, "formfill-server: ws://127.0.0.1:%d/echo\n", server.Port());
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string script = toolkit::WideToUtf8(toolkit::TextToWide(line));
    if (server.SendScript(script, pieces) == 0) {
      std::lock_guard<std::mutex> lock(printing);
      std::fputs("formfill-server: no page is linked\n", stderr);
    }
  }
  server.Stop();
  return 0;
}
