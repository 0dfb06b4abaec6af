#include "engine/process/browser_process.h"

#include <windows.h>
#include <winsock2.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/code_page_text.h"

namespace engine {
namespace {

using WineGetUnixFileName = char*(CDECL*)(LPCWSTR);

WineGetUnixFileName WineUnixName() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<WineGetUnixFileName>(
                      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                : nullptr;
}

std::wstring Wide(const std::string& utf8) { return base::ToUtf16(utf8, base::kCodePageUtf8); }
std::string Utf8(const std::wstring& wide) { return base::FromUtf16(wide, base::kCodePageUtf8); }

std::string ModuleDirectory() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleDirectory), &self);
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH * 2);
  std::wstring s(path, n);
  return Utf8(s.substr(0, s.find_last_of(L"\\/")));
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string EnvironmentValue(const wchar_t* name) {
  wchar_t value[2048] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 2048);
  return n > 0 && n < 2048 ? Utf8(value) : std::string();
}

std::string ConfiguredBrowser() {
  std::string configured = EnvironmentValue(L"KELO_BROWSER");
  if (!configured.empty()) return configured;
  wchar_t value[2048] = {};
  const std::wstring ini = Wide(ModuleDirectory() + "\\node.ini");
  GetPrivateProfileStringW(L"engine", L"browser", L"", value, 2048, ini.c_str());
  return Utf8(value);
}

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

// One Windows command-line argument that CommandLineToArgvW reads back as `text`.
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

std::vector<std::string> BrowserFlags(const std::string& userDataDir) {
  return {"--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--user-data-dir=" + userDataDir,
          "--remote-debugging-port=0",
          "about:blank"};
}

std::string MakeUserDataDir() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  static LONG counter = 0;
  std::wostringstream name;
  name << temp << L"kelo-engine-" << GetCurrentProcessId() << L"-" << GetTickCount() << L"-"
       << InterlockedIncrement(&counter);
  CreateDirectoryW(name.str().c_str(), nullptr);
  return Utf8(name.str());
}

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(child);
      } else {
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

bool RunningUnderWine() { return WineUnixName() != nullptr; }

std::string ToBrowserPath(const std::string& windowsPath) {
  const auto convert = WineUnixName();
  if (!convert) return windowsPath;
  char* unixPath = convert(Wide(windowsPath).c_str());
  if (!unixPath) return windowsPath;
  std::string result = unixPath;
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

std::string BrowserFileUrl(const std::string& windowsPath) {
  // The browser may be a Linux program under Wine, which needs the Unix path.
  std::string path = ToBrowserPath(windowsPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string url = "file://";
  if (!path.empty() && path[0] != '/') url += '/';
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (c <= 0x20 || c == '%' || c == '#' || c == '?' || c >= 0x80) {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

std::string FindBrowser(std::string& error) {
  const std::string configured = ConfiguredBrowser();
  if (!configured.empty()) {
    // Said at once: started, a missing program would only show as a port
    // that never opens, half a minute later. Under Wine a Linux path is
    // looked up through the drive that maps the whole file system.
    const bool unixPath = RunningUnderWine() && configured[0] == '/';
    if (FileExists(unixPath ? "Z:" + configured : configured)) return configured;
    error = "the browser set in KELO_BROWSER or node.ini is not there: " + configured;
    return {};
  }
  if (RunningUnderWine()) {
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"})
      if (FileExists(std::string("Z:") + candidate)) return candidate;
    error = "no Chromium found (install Debian's chromium or set KELO_BROWSER)";
    return {};
  }
  std::vector<std::string> candidates;
  for (const wchar_t* root : {L"ProgramFiles", L"ProgramFiles(x86)", L"LocalAppData"}) {
    const std::string base = EnvironmentValue(root);
    if (base.empty()) continue;
    candidates.push_back(base + "\\Google\\Chrome\\Application\\chrome.exe");
    candidates.push_back(base + "\\Microsoft\\Edge\\Application\\msedge.exe");
  }
  for (const std::string& candidate : candidates)
    if (FileExists(candidate)) return candidate;
  error = "no Chrome or Edge found (set KELO_BROWSER)";
  return {};
}

namespace {

// Under Wine the browser is a Linux process, which a Windows process cannot
// end and which does not end with it. A bash guard starts it and connects
// back to a socket we listen on; when that connection closes (we end it, or
// the system does because this process ended in any way) the guard ends the
// browser. The guard proves itself with a token only we and it know.
class GuardListener {
 public:
  GuardListener() : socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    if (!socket_) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(socket_.Get(), 4) == 0 &&
        getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  int Port() const { return port_; }

  // The guard's connection once it has sent `token`; invalid after `ms`.
  base::UniqueSocket Accept(const std::string& token, unsigned ms) {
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

 private:
  base::UniqueSocket socket_;
  int port_ = 0;
};

// The guard closes its connection when the browser has ended.
bool GuardEnded(SOCKET guard) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(guard, &ready);
  timeval now{0, 0};
  if (select(0, &ready, nullptr, nullptr, &now) <= 0) return false;
  char c = 0;
  return recv(guard, &c, 1, MSG_PEEK) <= 0;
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

}  // namespace

std::unique_ptr<BrowserProcess> BrowserProcess::Start(std::string& error) {
  const std::string browser = FindBrowser(error);
  if (browser.empty()) return nullptr;
  std::unique_ptr<BrowserProcess> self(new BrowserProcess());
  self->userDataDir_ = MakeUserDataDir();
  const auto flags = BrowserFlags(ToBrowserPath(self->userDataDir_));

  std::string commandLine;
  GuardListener listener;
  const std::string token = RandomToken();
  if (RunningUnderWine()) {
    if (!listener.Port()) {
      error = "cannot listen for the browser guard";
      return nullptr;
    }
    std::string script = "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(listener.Port()) + " || exit 1; echo " + token +
                         " >&3; " + ShellQuote(browser);
    for (const auto& flag : flags) script += " " + ShellQuote(flag);
    // A browser that ends by itself ends the guard too, which closes its
    // connection: a browser that cannot start is known at once rather than
    // by a port that never opens.
    // After the browser, the guard also removes its user-data folder, which
    // a program that was killed could not. Again for a few seconds while it
    // stays: the browser's helper processes may still be writing into it
    // after the browser itself has ended. A browser ended by a signal also
    // leaves its single-instance socket folder in the temp folder, named by
    // a link in the user-data folder: its two entries go, and the folder if
    // that leaves it empty.
    script +=
        " </dev/null >/dev/null 2>&1 & p=$!; cat <&3 >/dev/null & c=$!;"
        " while kill -0 $p 2>/dev/null && kill -0 $c 2>/dev/null; do sleep 0.2; done;"
        " kill $p $c 2>/dev/null; wait $p; exec 3>&-; d=" +
        ShellQuote(ToBrowserPath(self->userDataDir_)) +
        "; s=$(readlink \"$d/SingletonSocket\"); case $s in /?*/SingletonSocket) s=${s%/SingletonSocket};"
        " rm -f \"$s/SingletonSocket\" \"$s/SingletonCookie\"; rmdir \"$s\";; esac 2>/dev/null;"
        " for i in 1 2 3 4 5 6 7 8 9 10; do rm -rf \"$d\" 2>/dev/null; [ -e \"$d\" ] || break; sleep 0.5; done";
    commandLine = "Z:\\bin\\bash -c " + WindowsQuote(script);
  } else {
    commandLine = WindowsQuote(browser);
    for (const auto& flag : flags) commandLine += " " + WindowsQuote(flag);
    self->job_ = base::UniqueHandle(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (self->job_)
      SetInformationJobObject(self->job_.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  }

  std::wstring line = Wide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | (RunningUnderWine() ? 0 : CREATE_SUSPENDED), nullptr, nullptr, &startup,
                      &info)) {
    error = "cannot start the browser " + browser;
    return nullptr;
  }
  self->process_ = base::UniqueHandle(info.hProcess);
  base::UniqueHandle thread(info.hThread);
  if (self->job_) {
    AssignProcessToJobObject(self->job_.Get(), info.hProcess);
    ResumeThread(info.hThread);
  }
  if (RunningUnderWine()) {
    self->guard_ = listener.Accept(token, 20000);
    if (!self->guard_) {
      error = "the browser guard did not start (bash is needed)";
      return nullptr;
    }
  }

  // The browser writes its port and endpoint path once it listens.
  const std::wstring portFile = Wide(self->userDataDir_ + "\\DevToolsActivePort");
  const DWORD started = GetTickCount();
  for (;;) {
    {
      std::ifstream in(portFile.c_str());
      int port = 0;
      std::string path;
      if (in >> port >> path && port > 0 && !path.empty()) {
        self->port_ = port;
        self->endpointPath_ = path;
        return self;
      }
    }
    if ((self->process_ && WaitForSingleObject(self->process_.Get(), 0) == WAIT_OBJECT_0) ||
        (self->guard_ && GuardEnded(self->guard_.Get()))) {
      error = "the browser ended at start: " + browser;
      return nullptr;
    }
    if (GetTickCount() - started > 30000) {
      error = "the browser did not open its DevTools port: " + browser;
      return nullptr;
    }
    Sleep(20);
  }
}

BrowserProcess::~BrowserProcess() {
  guard_.Reset();  // the guard ends the browser if it still runs
  if (process_ && !RunningUnderWine() && WaitForSingleObject(process_.Get(), 5000) != WAIT_OBJECT_0)
    TerminateProcess(process_.Get(), 1);
  job_.Reset();
  if (!userDataDir_.empty()) {
    // The browser may still be letting go of its files for a moment.
    const std::wstring dir = Wide(userDataDir_);
    for (int attempt = 0; attempt < 40; ++attempt) {
      RemoveTree(dir);
      if (GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES) break;
      Sleep(50);
    }
  }
}

}  // namespace engine
