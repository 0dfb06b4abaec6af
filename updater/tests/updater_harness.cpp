/*
 * Runs the updater as a separate process and records what its window shows, using only window
 * messages and process handles. RunAndWatch starts the program and polls it; each round Look finds
 * the windows of that process, reads the controls by position or class and returns a Snapshot,
 * which joins the history only if it differs from the one before. The run directory must be
 * configured before the program starts. The rest prepares the input of such a run: settings, file
 * times and published releases. Nothing is kept between calls outside the returned objects.
 */
#include "updater_harness.h"

#include <algorithm>
#include <memory>

#include <commctrl.h>
#include <psapi.h>

#include "tests/support/child_process.h"
#include "toolkit/codepage.h"
#include "updater/cipher.h"
#include "updater/config.h"
#include "updater/listed_time.h"
#include "updater/product.h"

namespace updater_test {
namespace {

// Covers both failure values of Windows: CreateFile returns INVALID_HANDLE_VALUE, other calls
// return null.
struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string WindowText(HWND hwnd) {
  wchar_t text[2048];
  const int n = GetWindowTextW(hwnd, text, 2048);
  // A failed call, such as one for a null window, returns 0 and so gives "". Look relies on this
  // for controls that are not there.
  return toolkit::WideToText(std::wstring_view(text, static_cast<size_t>(n > 0 ? n : 0)));
}

std::string ClassOf(HWND hwnd) {
  wchar_t name[256];
  const int n = GetClassNameW(hwnd, name, 256);
  return toolkit::WideToText(std::wstring_view(name, static_cast<size_t>(n > 0 ? n : 0)));
}

// processId goes in; the two windows come out and stay null when nothing matches.
struct TopLevelSearch {
  DWORD processId;
  HWND main = nullptr;
  HWND message = nullptr;
};

// Returns TRUE even after a match, because one pass has to find both the main window and a message
// box. If several windows match, the last one counts.
BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId) return TRUE;
  const std::string cls = ClassOf(hwnd);
  if (cls == "KeloToolkitWindow") search->main = hwnd;
  // "#32770" is the system's class for dialogs, message boxes included; hidden ones are passed
  // over.
  if (cls == "#32770" && IsWindowVisible(hwnd)) search->message = hwnd;
  return TRUE;
}

// The child whose top-left corner lies at (x, y) of the parent's client area.
struct ChildSearch {
  HWND parent;
  int x, y;
  // Null accepts a child of any class.
  const char* cls;
  HWND found = nullptr;
};

RECT ClientRectOf(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  // GetWindowRect gives screen coordinates. The call converts two points, the corners of the
  // rectangle, into the client area of the parent.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

BOOL CALLBACK FindChild(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<ChildSearch*>(param);
  // EnumChildWindows also visits children of children; only direct ones may match, as a nested
  // control could lie at the same place.
  if (GetParent(hwnd) != search->parent) return TRUE;
  const RECT r = ClientRectOf(hwnd, search->parent);
  if (r.left == search->x && r.top == search->y && (!search->cls || ClassOf(hwnd) == search->cls)) {
    search->found = hwnd;
    // FALSE ends the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

HWND ChildAt(HWND parent, int x, int y, const char* cls = nullptr) {
  ChildSearch search{parent, x, y, cls};
  EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct ClassSearch {
  const char* cls;
  HWND found;
};

BOOL CALLBACK FindChildOfClass(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<ClassSearch*>(param);
  // Unlike FindChild this takes a match at any depth and ignores its position, so it suits classes
  // that occur once in the window.
  if (ClassOf(hwnd) != s->cls) return TRUE;
  s->found = hwnd;
  return FALSE;
}

HWND ChildOfClass(HWND parent, const char* cls) {
  ClassSearch search{cls, nullptr};
  EnumChildWindows(parent, FindChildOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// List view cells live in the updater's memory: the request goes there.
std::vector<std::vector<std::string>> ReadRows(HANDLE process, HWND list) {
  std::vector<std::vector<std::string>> rows;
  if (!list) return rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // A count outside 1 to 500 gives no rows, which also limits how many messages one look can send.
  if (count <= 0 || count > 500) return rows;
  constexpr size_t kTextChars = 512;
  // One block holds the item followed by 512 characters of text. The system does not carry the
  // pointers of list view messages across processes, so both must lie in the updater's memory.
  // LVITEMW contains pointers, so both programs need the same pointer size.
  void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kTextChars * 2, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return rows;
  // An address in the updater: it is only passed on, never dereferenced here.
  auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
  for (int row = 0; row < count; ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 3; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = remoteText;
      item.cchTextMax = kTextChars;
      // Written again for every cell, since the column changes and the control may alter the
      // structure while answering.
      WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
      const auto length =
          SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
      wchar_t text[kTextChars] = {};
      ReadProcessMemory(process, remoteText, text, sizeof text, nullptr);
      // Cut to the length the control returned, so text left in the block by a longer earlier cell
      // is not taken along.
      cells.push_back(toolkit::WideToText(std::wstring_view(text, static_cast<size_t>(length > 0 ? length : 0))));
    }
    // A list being torn down answers with empty texts: not a reading.
    if (cells[0].empty()) {
      rows.clear();
      break;
    }
    rows.push_back(std::move(cells));
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return rows;
}

Snapshot Look(HANDLE process, DWORD processId) {
  Snapshot s;
  TopLevelSearch search{processId};
  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
  // Handled before the main window is needed, so a message shown without a main window is still
  // reported.
  if (search.message) {
    s.messageBox = true;
    // The first Static of a message box can be its icon, which has no text, so the search goes on
    // to the first one with text. Failing that, the caption of the box is used.
    HWND text = FindWindowExW(search.message, nullptr, L"Static", nullptr);
    while (text && WindowText(text).empty()) text = FindWindowExW(search.message, text, L"Static", nullptr);
    s.messageText = text ? WindowText(text) : WindowText(search.message);
  }
  HWND main = search.main;
  // Without a main window the remaining fields keep their defaults.
  if (!main) return s;
  s.messageOnWindowThread =
      search.message && GetWindowThreadProcessId(search.message, nullptr) == GetWindowThreadProcessId(main, nullptr);
  s.windowFound = true;
  s.visible = IsWindowVisible(main) != FALSE;
  s.title = WindowText(main);
  GetClientRect(main, &s.client);
  // The controls are known by their exact client coordinates in pixels. If the layout moves one,
  // ChildAt returns null and the field reads as empty, disabled or 0, so these numbers must follow
  // the layout.
  s.hint = WindowText(ChildAt(main, 144, 208, "Static"));
  s.group = WindowText(ChildAt(main, 138, 2, "Button"));
  HWND edit = ChildOfClass(main, "Edit");
  if (edit) {
    s.announcementVisible = IsWindowVisible(edit) != FALSE;
    s.announcement = ClientRectOf(edit, main);
  }
  HWND list = ChildOfClass(main, "SysListView32");
  if (list) s.list = ClientRectOf(list, main);
  HWND link = ChildAt(main, 10, 243);
  s.linkVisible = link && IsWindowVisible(link);
  s.link = link;
  s.autoStart = ChildAt(main, 9, 280, "Button");
  HWND button = ChildAt(main, 322, 240, "Button");
  s.updateEnabled = button && IsWindowEnabled(button);
  s.updateCaption = button ? WindowText(button) : "";
  HWND single = ChildAt(main, 144, 177);
  HWND total = ChildAt(main, 144, 192);
  // This message carries no pointers, so unlike the list texts it works across processes directly.
  s.single = single ? static_cast<int>(SendMessageW(single, PBM_GETPOS, 0, 0)) : 0;
  s.total = total ? static_cast<int>(SendMessageW(total, PBM_GETPOS, 0, 0)) : 0;
  s.rows = ReadRows(process, list);
  if (!IsWindow(list)) s.rows.clear();  // gone while being read: what was read may be torn
  return s;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// client, list, link and autoStart are left out, so a change in those alone adds no entry to the
// history. A new field counts as a change only once it is compared here.
bool Snapshot::operator==(const Snapshot& o) const {
  return windowFound == o.windowFound && visible == o.visible && title == o.title && hint == o.hint &&
         group == o.group && announcementVisible == o.announcementVisible && SameRect(announcement, o.announcement) &&
         linkVisible == o.linkVisible && updateEnabled == o.updateEnabled && updateCaption == o.updateCaption &&
         single == o.single && total == o.total && rows == o.rows && messageBox == o.messageBox &&
         messageText == o.messageText && messageOnWindowThread == o.messageOnWindowThread;
}

std::vector<std::vector<std::string>> Outcome::LastRows() const {
  // Searches backwards because the last looks may have caught the list already emptied or gone.
  for (auto s = history.rbegin(); s != history.rend(); ++s)
    if (!s->rows.empty()) return s->rows;
  return {};
}

bool Outcome::SawHint(const std::string& hint) const {
  for (const std::string& h : hints)
    if (h == hint) return true;
  return false;
}

RunDirectory::RunDirectory() {
  // The updater comes from the folder testing_support names, while the marker program below comes
  // from the folder of the running test executable.
  const std::string bin = testing_support::RunDirectory();
  CopyFileA((bin + "\\update.exe").c_str(), File("update.exe").c_str(), FALSE);
  char tests[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, tests, MAX_PATH);
  std::string testDir(tests, n);
  testDir = testDir.substr(0, testDir.find_last_of('\\'));
  CopyFileA((testDir + "\\marker_program.exe").c_str(), File("after.exe").c_str(), FALSE);
}

void RunDirectory::Configure(const std::string& softwareName, const std::string servers[3],
                             const std::string& connectionCheck) {
  // Values are enciphered before they are written, whereas ReadSetting returns the stored text
  // without deciphering it.
  const updater::HiddenSettings settings(File("update.dll"));
  settings.Write(updater::setting::kSoftwareName, updater::EncipherText(softwareName));
  for (int i = 0; i < 3; ++i) settings.Write(updater::setting::kServers[i], updater::EncipherText(servers[i]));
  settings.Write(updater::setting::kConnectionCheck, updater::EncipherText(connectionCheck));
}

std::string RunDirectory::ReadSetting(const std::string& word) const {
  const updater::HiddenSettings settings(File("update.dll"));
  return settings.ReadStored(word, "");
}

bool SetWriteTime(const std::string& path, int64_t utcFileTime) {
  // Asks only for the right to change attributes and lets others read and write, so the time can
  // be set while another program has the file open with matching sharing.
  Handle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return false;
  FILETIME time{static_cast<DWORD>(utcFileTime), static_cast<DWORD>(static_cast<uint64_t>(utcFileTime) >> 32)};
  return SetFileTime(file.get(), nullptr, nullptr, &time) != FALSE;
}

int64_t WriteTimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime);
}

// The parse result is dereferenced unchecked, so the text must be a valid list time.
int64_t ListTime(const char* text) { return updater::ListedTimeToUtcFileTime(*updater::ParseListedTime(text)); }

unsigned long Publish(const std::wstring& arguments) {
  const std::wstring program = toolkit::TextToWide(testing_support::RunDirectory() + "\\update-publish.exe");
  return testing_support::RunProgram(L"\"" + program + L"\" " + arguments).exitCode;
}

Outcome RunAndWatch(const std::string& program, const std::string& arguments, DWORD timeoutMs,
                    const std::string& workingDirectory, const std::function<void(const Snapshot&)>& onChange) {
  Outcome outcome;
  // The quotes keep a path with a space, such as one ending in "up date.exe", together as the
  // first argument.
  std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  std::string directory = workingDirectory.empty() ? program.substr(0, program.find_last_of('\\')) : workingDirectory;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                      &startup, &info))
    return outcome;
  Handle process(info.hProcess), thread(info.hThread);
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    // The wait is both the pause between looks, 25 ms, and the test for the end of the program. A
    // state shorter than one round can be missed.
    const bool ended = WaitForSingleObject(process.get(), 25) == WAIT_OBJECT_0;
    if (!ended) {
      PROCESS_MEMORY_COUNTERS_EX memory{};
      memory.cb = sizeof memory;
      if (GetProcessMemoryInfo(process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        outcome.peakMemoryBytes =
            std::max({outcome.peakMemoryBytes, static_cast<size_t>(memory.PrivateUsage),
                      static_cast<size_t>(memory.PeakPagefileUsage), static_cast<size_t>(memory.PeakWorkingSetSize)});
      Snapshot s = Look(process.get(), info.dwProcessId);
      // A look the program's exit overtook may hold half-read rows.
      if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) continue;
      if (s.windowFound && s.visible) outcome.everVisible = true;
      // Only neighbours are folded: the hints A, A, B, A are kept as A, B, A.
      if (!s.hint.empty() && (outcome.hints.empty() || outcome.hints.back() != s.hint)) outcome.hints.push_back(s.hint);
      if (outcome.history.empty() || !(outcome.history.back() == s)) {
        // Called before the look is moved into the history, which would leave it empty. The
        // callback runs inside this loop, so a slow one delays the next look.
        if (onChange) onChange(s);
        outcome.history.push_back(std::move(s));
      }
    }
    // Tested before the timeout, so a program that ends just as the time runs out still counts as
    // exited.
    if (ended) {
      outcome.exited = true;
      GetExitCodeProcess(process.get(), &outcome.exitCode);
      return outcome;
    }
    if (GetTickCount64() > end) {
      // exited stays false and exitCode stays 0; the 99 is not reported. Ending a process is not
      // immediate, so the wait lets it let go of its files before the caller goes on.
      TerminateProcess(process.get(), 99);
      WaitForSingleObject(process.get(), 5000);
      return outcome;
    }
  }
}

bool WaitForFile(const std::string& path, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // The file is looked for before the clock, so one that already exists gives true even with a
  // timeout of 0. Its content may still be incomplete.
  while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > end) return false;
    Sleep(50);
  }
  return true;
}

}  // namespace updater_test
