// A stand-in for an installed Windows Chrome, so the engine's Windows start
// path (found under Program Files, started in a job object, its port read
// from the user-data folder) runs under Wine. It starts Debian's chromium
// with the arguments it was given, the user-data folder told as its Unix
// path, and lives exactly as long as that browser: it ends when the browser
// ends (Browser.close), and when it is ended (the job kills it with the
// program) its guard ends the browser, which no Windows process could.
#include <windows.h>
#include <winsock2.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/code_page_text.h"
#include "engine/process/browser_guard.h"
#include "engine/process/wine_host.h"

namespace {

std::vector<std::string> Arguments(std::string& unixUserDataDir) {
  static const std::string kUserDataDir = "--user-data-dir=";
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) {
    std::string argument = base::FromUtf16(wide[i], base::kCodePageUtf8);
    if (argument.compare(0, kUserDataDir.size(), kUserDataDir) == 0) {
      unixUserDataDir = engine::ToBrowserPath(argument.substr(kUserDataDir.size()));
      argument = kUserDataDir + unixUserDataDir;
    }
    arguments.push_back(argument);
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace

int main() {
  WSADATA winsock;
  if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return 1;
  std::string unixUserDataDir;
  const std::vector<std::string> arguments = Arguments(unixUserDataDir);
  if (unixUserDataDir.empty()) return 2;  // a guard must not remove what it was not given
  // A Windows Chrome runs with its sandbox: the engine never turns it off there.
  for (const std::string& argument : arguments)
    if (argument == "--no-sandbox") return 5;
  engine::GuardListener listener;
  const std::string token = engine::RandomToken();
  std::wstring line =
      base::ToUtf16(engine::GuardCommandLine(listener.Port(), token, "/usr/bin/chromium", arguments, unixUserDataDir),
                    base::kCodePageUtf8);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!listener.Port() || !CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                          nullptr, &startup, &info))
    return 3;
  base::UniqueHandle process(info.hProcess), thread(info.hThread);
  const base::UniqueSocket guard = listener.Accept(token, 20000);
  if (!guard) return 4;
  // The guard never writes: its connection closes when the browser has ended.
  char c = 0;
  while (recv(guard.Get(), &c, 1, 0) > 0) {
  }
  return 0;
}
