#include "engine/process/browser_process.h"

#include <windows.h>
#include <winsock2.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/code_page_text.h"
#include "engine/process/browser_guard.h"

namespace engine {
namespace {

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

// Under Wine the browser is by default Debian's chromium, a Linux program;
// KELO_ENGINE_WINDOWS_PATH=1 looks for an installed Chrome or Edge there
// too, so the tests can run the Windows way with a stand-in browser.
bool LooksAsOnWindows() { return !RunningUnderWine() || EnvironmentValue(L"KELO_ENGINE_WINDOWS_PATH") == "1"; }

// A Linux program is started by a guard and told Unix paths; a Windows one
// runs in a job object and is told Windows paths.
bool IsLinuxProgram(const std::string& browser) { return RunningUnderWine() && browser[0] == '/'; }

std::string ConfiguredBrowser() {
  std::string configured = EnvironmentValue(L"KELO_BROWSER");
  if (!configured.empty()) return configured;
  wchar_t value[2048] = {};
  const std::wstring ini = Wide(ModuleDirectory() + "\\node.ini");
  GetPrivateProfileStringW(L"engine", L"browser", L"", value, 2048, ini.c_str());
  return Utf8(value);
}

std::vector<std::string> BrowserFlags(const std::string& userDataDir) {
  // No --no-sandbox: the browser's sandbox stays on wherever it can run
  // with it (see GuardCommandLine for the one place it cannot).
  return {"--headless",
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
    if (FileExists(IsLinuxProgram(configured) ? "Z:" + configured : configured)) return configured;
    error = "the browser set in KELO_BROWSER or node.ini is not there: " + configured;
    return {};
  }
  if (!LooksAsOnWindows()) {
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

// Starts `commandLine`; a Windows browser suspended until it is in `job`.
// Under Wine a Linux program has no process handle: `process` stays empty.
bool Launch(const std::string& commandLine, HANDLE job, base::UniqueHandle& process) {
  std::wstring line = Wide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | (job ? CREATE_SUSPENDED : 0),
                      nullptr, nullptr, &startup, &info))
    return false;
  process = base::UniqueHandle(info.hProcess);
  base::UniqueHandle thread(info.hThread);
  if (job) {
    AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
  }
  return true;
}

// A job that kills the browser with us, however we end.
base::UniqueHandle KillingJob() {
  base::UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  return job;
}

}  // namespace

std::unique_ptr<BrowserProcess> BrowserProcess::Start(std::string& error) {
  const std::string browser = FindBrowser(error);
  if (browser.empty()) return nullptr;
  std::unique_ptr<BrowserProcess> self(new BrowserProcess());
  self->userDataDir_ = MakeUserDataDir();
  const bool asOnWindows = !IsLinuxProgram(browser);
  const auto flags = BrowserFlags(asOnWindows ? self->userDataDir_ : ToBrowserPath(self->userDataDir_));

  std::string commandLine;
  GuardListener listener;
  const std::string token = RandomToken();
  if (asOnWindows) {
    commandLine = WindowsQuote(browser);
    for (const auto& flag : flags) commandLine += " " + WindowsQuote(flag);
    self->job_ = KillingJob();
  } else {
    if (!listener.Port()) {
      error = "cannot listen for the browser guard";
      return nullptr;
    }
    commandLine = GuardCommandLine(listener.Port(), token, browser, flags, ToBrowserPath(self->userDataDir_));
  }
  if (!Launch(commandLine, self->job_.Get(), self->process_)) {
    error = "cannot start the browser " + browser;
    return nullptr;
  }
  if (!asOnWindows) {
    self->guard_ = listener.Accept(token, 20000);
    if (!self->guard_) {
      error = "the browser guard did not start (bash is needed)";
      return nullptr;
    }
  }
  if (!self->ReadPort(error)) {
    error += browser;
    return nullptr;
  }
  return self;
}

bool BrowserProcess::ReadPort(std::string& error) {
  // The browser writes its port and endpoint path once it listens.
  const std::wstring portFile = Wide(userDataDir_ + "\\DevToolsActivePort");
  const DWORD started = GetTickCount();
  for (;;) {
    {
      std::ifstream in(portFile.c_str());
      int port = 0;
      std::string path;
      if (in >> port >> path && port > 0 && !path.empty()) {
        port_ = port;
        endpointPath_ = path;
        return true;
      }
    }
    if ((process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0) || (guard_ && GuardEnded(guard_.Get()))) {
      error = "the browser ended at start: ";
      return false;
    }
    if (GetTickCount() - started > 30000) {
      error = "the browser did not open its DevTools port: ";
      return false;
    }
    Sleep(20);
  }
}

BrowserProcess::~BrowserProcess() {
  // The guard ends the browser if it still runs; a Windows browser is given
  // a moment to end after Browser.close before it is ended.
  const bool guarded = static_cast<bool>(guard_);
  guard_.Reset();
  if (process_ && !guarded && WaitForSingleObject(process_.Get(), 5000) != WAIT_OBJECT_0)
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
