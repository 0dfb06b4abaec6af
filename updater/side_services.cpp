/*
 * Groups the Windows calls made around an update. IsProgramRunning and CloseRunningCopies both
 * pass a callback to ForEachMatchingProcess, which walks a process snapshot and filters by name
 * and then by directory. The other functions write the Run value, move the pointer over the tray,
 * refresh the desktop or check an address, and hold no state between calls.
 */
#include "side_services.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "base/ascii_text.h"
#include "base/win_handles.h"
#include "program_directory.h"
#include "toolkit/codepage.h"
#include "toolkit/window.h"

namespace updater {
namespace {

// The program file path of a process; empty when it cannot be read.
std::string ProgramPathOf(DWORD processId) {
  const base::UniqueHandle modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
  if (modules) {
    MODULEENTRY32W module{};
    // The size must be set before the first call, or the call fails. The first module listed is
    // the program file itself.
    module.dwSize = sizeof module;
    if (Module32FirstW(modules.Get(), &module)) return toolkit::WideToText(module.szExePath);
  }
  // Some systems refuse module snapshots of other processes; the image name
  // names the same file.
  const base::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  wchar_t path[MAX_PATH * 2];
  // Goes in as the buffer's size in characters and comes back as the path's length without the
  // closing null.
  DWORD size = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return {};
  return toolkit::WideToText(std::wstring_view(path, size));
}

// Calls `found` with the id of every matching process until it returns false.
template <typename Found>
void ForEachMatchingProcess(std::string_view names, std::string_view directory, bool trimNames, Found found) {
  // The result is not needed: without the privilege the walk still runs, but may be able to open
  // fewer processes.
  EnableDebugPrivilege();
  // The slashes at both ends make whole names match: "/a.exe/b.exe/" contains "/b.exe/", while a
  // process named "xb.exe" is not found in it. An empty list gives "//", which matches no process.
  const std::string wanted = "/" + base::AsciiLower(names) + "/";
  const base::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    std::string name = base::AsciiLower(toolkit::WideToText(entry.szExeFile));
    if (trimNames) name = base::Trimmed(name, " ");
    if (name.empty() || wanted.find("/" + name + "/") == std::string::npos) continue;
    if (!directory.empty()) {
      const std::string path = ProgramPathOf(entry.th32ProcessID);
      // A path that could not be read is empty and fails this test, so such a process is passed
      // over when a directory is given.
      if (!IsProgramInDirectory(path, directory)) continue;
    }
    if (!found(entry.th32ProcessID)) return;
  }
}

}  // namespace

std::string AutoStartValueName(std::string_view encipheredName, std::string_view programFileName) {
  if (!encipheredName.empty()) return std::string(encipheredName);
  // "update.exe" gives "update"; a name without a dot is used whole.
  return std::string(programFileName.substr(0, programFileName.find('.')));
}

bool SetAutoStart(bool enabled, const std::string& valueName, const std::string& programPath) {
  HKEY key = nullptr;
  // Opens the key when it exists already. Writing here needs administrator rights.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LSTATUS status;
  if (enabled) {
    // The length of a REG_SZ value includes the closing null, hence the added one.
    status = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(programPath.c_str()),
                            static_cast<DWORD>(programPath.size() + 1));
  } else {
    // Deleting a value that does not exist is an error for the registry, so the result is then
    // false as well.
    status = RegDeleteValueA(key, valueName.c_str());
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Enables the privilege in the process's own token, so it stays in force after the return. It lets
// the process open programs of other accounts, provided the account holds the privilege.
bool EnableDebugPrivilege() {
  base::UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put())) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(nullptr, "SeDebugPrivilege", &privileges.Privileges[0].Luid)) return false;
  return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof privileges, nullptr, nullptr) != FALSE;
}

bool IsProgramRunning(std::string_view names, std::string_view directory) {
  if (names.empty()) return false;
  bool running = false;
  ForEachMatchingProcess(names, directory, false, [&](DWORD) {
    running = true;
    // One match is enough, so the walk ends here.
    return false;
  });
  return running;
}

void CloseRunningCopies(std::string_view names, std::string_view directory) {
  ForEachMatchingProcess(names, directory, true, [&](DWORD processId) {
    // Returning true goes on to the next process; the updater may itself lie in the directory and
    // be named in the list.
    if (processId == GetCurrentProcessId()) return true;  // never ourselves
    // Full access covers both ending the process and waiting for it. One that cannot be opened is
    // skipped.
    const base::UniqueHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId));
    if (process) {
      TerminateProcess(process.Get(), 0);
      // Its files are free only once it is gone; the window goes on
      // painting and answering meanwhile.
      toolkit::WaitForObjectProcessingMessages(process.Get(), 5000);
    }
    return true;
  });
}

// The shell removes the icon of an ended program when the pointer passes over it, so the pointer
// is moved across the whole notification area. An area of 200 by 40 pixels takes 199 times 39, or
// 7761, moves.
void SweepTrayIcons() {
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
  // The parent is checked first, because FindWindowExW with a null parent would search the
  // top-level windows instead.
  HWND notify = taskbar ? FindWindowExW(taskbar, nullptr, L"TrayNotifyWnd", L"") : nullptr;
  if (notify) {
    RECT area{};
    GetWindowRect(notify, &area);
    for (LONG x = 1; x < area.right - area.left; ++x) {
      for (LONG y = 1; y < area.bottom - area.top; ++y) {
        SetCursorPos(area.left + x, area.top + y);
        Sleep(0);
      }
    }
  }
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
}

bool RefreshDesktop() {
  HWND program = FindWindowW(L"Progman", nullptr);
  HWND view = program ? FindWindowExW(program, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
  HWND list = view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
  // The key press is posted, not sent: true means it was queued, not that the desktop has been
  // redrawn.
  return list && PostMessageW(list, WM_KEYDOWN, VK_F5, 0x3F0001);
}

bool IsWebAddress(std::string_view address) {
  const std::string lower = base::AsciiLower(base::Trimmed(address, " "));
  for (std::string_view scheme : {"http://", "https://"})
    if (lower.size() > scheme.size() && lower.compare(0, scheme.size(), scheme) == 0) return true;
  return false;
}

}  // namespace updater
