#include "child_process.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace testing_support {
namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

}  // namespace

ProgramResult RunProgram(const std::wstring& commandLine, unsigned long timeoutMs) {
  ProgramResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  Handle reader(readEnd), writer(writeEnd);
  SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writer.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info{};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
    return result;
  Handle process(info.hProcess), thread(info.hThread);
  writer.reset();  // the child holds the only write end now, so reading ends with it
  result.started = true;
  result.processId = info.dwProcessId;

  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(reader.get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) result.output.append(buffer, n);
  if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    result.exitCode = ~0ul;
    return result;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  result.exitCode = code;
  return result;
}

}  // namespace testing_support

namespace testing_support {

// Wine hands no pipes to Linux programs and gives no handle to wait on, so
// the shell writes its output to a file and renames it when done.
std::string RunShell(const std::string& command, unsigned long timeoutMs) {
  static int counter = 0;
  // Wine numbers processes afresh in every prefix, so the process id alone
  // repeats across runs: the start time keeps an earlier run's output apart.
  const std::string base = "/tmp/kelo-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(GetTickCount64()) + "-" + std::to_string(counter++);
  std::string script = "{ " + command + "; } > " + base + ".part 2>&1; mv " + base + ".part " + base + ".out";
  std::wstring line = L"Z:\\bin\\sh -c \"";
  for (char c : script) {
    if (c == '"') line += L'\\';
    line += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  line += L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &info))
    return {};
  Handle process(info.hProcess), thread(info.hThread);
  std::string windowsPath = "Z:" + base + ".out";
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  for (const ULONGLONG end = GetTickCount64() + timeoutMs; GetTickCount64() < end;) {
    HANDLE file = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      Handle owned(file);
      std::string output;
      char buffer[4096];
      DWORD n = 0;
      while (ReadFile(file, buffer, sizeof(buffer), &n, nullptr) && n > 0) output.append(buffer, n);
      owned.reset();
      DeleteFileA(windowsPath.c_str());
      return output;
    }
    Sleep(10);
  }
  return {};
}

}  // namespace testing_support
