/*
 * Runs the real browser program from a scratch folder and lets tests drive and read its windows
 * from outside. RunDirectory lays out the files and settings, and a RunningBrowser then starts the
 * program from there. WaitForWindow stores the main window in main_, and the finders search below
 * it anew on each call, telling controls apart by class, width or contents. As the program is a
 * separate process, its effects are awaited by polling up to a deadline.
 */
#include "browser_harness.h"

#include "tests/support/child_process.h"
#include "toolkit/ini_file.h"
#include "tools/window-poke/poke.h"

namespace browser_test {
namespace {

std::string TestsDirectory() {
  char path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\'));
}

std::string ReadOrEmpty(const std::string& path) { return testing_support::ReadFileBytes(path); }

// An empty file counts as not yet written. The file is read before the time is checked, so even a
// timeout of 0 gives one look; after the deadline the empty text is returned.
std::string WaitForFileText(const std::string& path, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    const std::string text = ReadOrEmpty(path);
    if (!text.empty() || GetTickCount64() > end) return text;
    Sleep(100);
  }
}

struct ChildSearch {
  HWND parent;
  const char* className;
  HWND found = nullptr;
  int wantTop = -1;
};

}  // namespace

// The path is built from scratch_, so scratch_ must be declared before path_ in the class. The
// folder's name holds a space, so a path from it must be quoted in a command line to arrive whole.
RunDirectory::RunDirectory() : path_(scratch_.Path() + "\\Run Dir") {
  CreateDirectoryA(path_.c_str(), nullptr);
  CreateDirectoryA(File("Plugin").c_str(), nullptr);
  const std::string bin = testing_support::RunDirectory();
  CopyFileA((bin + "\\Kelo_browser.exe").c_str(), File("Kelo_browser.exe").c_str(), FALSE);
  CopyFileA((bin + "\\node.dll").c_str(), File("node.dll").c_str(), FALSE);
  // One marker program takes the place of both the updater and the editor. Each copy's marker.txt
  // is looked for in that copy's own folder, which keeps the two apart.
  const std::string marker = TestsDirectory() + "\\marker_program.exe";
  CopyFileA(marker.c_str(), File("update.exe").c_str(), FALSE);
  CopyFileA(marker.c_str(), File("Plugin\\notepad2.exe").c_str(), FALSE);
}

void RunDirectory::WriteSetting(const std::string& section, const std::string& key, const std::string& value) const {
  toolkit::IniFile(File("update.dll")).Write(section, key, value);
}

void RunDirectory::RemoveSetting(const std::string& section, const std::string& key) const {
  // A null value deletes the key, where an empty string would leave it present but empty.
  WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, File("update.dll").c_str());
}

std::string RunDirectory::ReadSetting(const std::string& section, const std::string& key) const {
  const toolkit::IniFile file(File("update.dll"));
  // Has separates a missing key from an empty value; only the missing one gives kAbsent.
  return file.Has(section, key) ? file.Read(section, key, "") : kAbsent;
}

std::string RunDirectory::UpdaterCommandLine() const { return ReadOrEmpty(File("marker.txt")); }
std::string RunDirectory::EditorCommandLine() const { return ReadOrEmpty(File("Plugin\\marker.txt")); }
std::string RunDirectory::WaitForUpdater(DWORD timeoutMs) const {
  return WaitForFileText(File("marker.txt"), timeoutMs);
}
std::string RunDirectory::WaitForEditor(DWORD timeoutMs) const {
  return WaitForFileText(File("Plugin\\marker.txt"), timeoutMs);
}

// Needed before waiting for a second start: otherwise WaitForUpdater and WaitForEditor return at
// once with the text of the earlier one.
void RunDirectory::ForgetCommandLines() const {
  DeleteFileA(File("marker.txt").c_str());
  DeleteFileA(File("Plugin\\marker.txt").c_str());
}

std::string TodayText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Month and day get no leading zero: the fifth of March ends in 3月5日.
  return std::to_string(now.wYear) + "年" + std::to_string(now.wMonth) + "月" + std::to_string(now.wDay) + "日";
}

RunningBrowser::RunningBrowser(const RunDirectory& run, const std::string& browserSetting) {
  const std::string program = run.File("Kelo_browser.exe");
  // Quoted because the run folder's path has a space in it.
  std::string commandLine = "\"" + program + "\"";
  // The setting reaches the program through the environment it inherits.
  char previous[4096] = {};
  const DWORD hadSetting = GetEnvironmentVariableA("KELO_BROWSER", previous, sizeof previous);
  if (!browserSetting.empty()) SetEnvironmentVariableA("KELO_BROWSER", browserSetting.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Started from another folder: the program must find its files by its own path.
  if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
  }
  // Puts the test process's own environment back, so that a later browser started without a
  // setting does not inherit this one. A null value removes the variable.
  if (!browserSetting.empty()) SetEnvironmentVariableA("KELO_BROWSER", hadSetting ? previous : nullptr);
}

// A timeout of 0 only asks whether the program still runs. If so, it gets 30 seconds to close by
// its own button before it is ended by force with exit code 99.
RunningBrowser::~RunningBrowser() {
  if (!process_) return;
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    if (CloseAndWait(30000) == STILL_ACTIVE) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
  }
  CloseHandle(process_);
}

// Must succeed before the finders are used: FindWindowExW takes a null parent as the desktop and
// would search top-level windows instead. The process id in the search keeps another running copy
// from being taken for this one.
bool RunningBrowser::WaitForWindow(DWORD timeoutMs, DWORD settleMs) {
  const DWORD pid = processId_;
  main_ = poke::WaitFor([pid] { return poke::FindTopLevel("KeloToolkitWindow", "Kelo_browser", pid); }, timeoutMs);
  // A person does not click in the first moment either: the engine's first
  // page is still coming, and input then can be taken by its waits.
  if (main_) Sleep(settleMs);
  return main_ != nullptr;
}

bool RunningBrowser::WaitForStatus(const std::string& text, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    // A part of the text is enough, so a short text also matches inside a longer status.
    if (poke::TextOf(StatusBar()).find(text) != std::string::npos) return true;
    if (GetTickCount64() > end) return false;
    Sleep(100);
  }
}

HWND RunningBrowser::Button(const std::string& name) const {
  return main_ ? poke::FindChild(main_, "KeloPictureButton", name) : nullptr;
}

std::string RunningBrowser::Text(HWND hwnd) const { return poke::TextOf(hwnd); }

HWND RunningBrowser::StatusBar() const {
  // The widest label that lies directly in the window; the zoom level sits
  // over its right end.
  HWND widest = nullptr;
  // Starts below zero so that even a label of width 0 is taken. Among equally wide labels the
  // first one found stays.
  int widestWidth = -1;
  for (HWND child = FindWindowExW(main_, nullptr, L"Static", nullptr); child;
       child = FindWindowExW(main_, child, L"Static", nullptr)) {
    const RECT r = poke::PlaceOf(child);
    if (r.right - r.left > widestWidth) widest = child, widestWidth = r.right - r.left;
  }
  return widest;
}

// Takes the first direct label that is not the status bar, so another label placed directly in the
// window could be returned instead. A hidden label is found too; callers must check whether it is
// visible.
HWND RunningBrowser::ZoomLabel() const {
  HWND status = StatusBar();
  for (HWND child = FindWindowExW(main_, nullptr, L"Static", nullptr); child;
       child = FindWindowExW(main_, child, L"Static", nullptr))
    if (child != status) return child;
  return nullptr;
}

// GetFocus would only tell of the calling thread's own windows, so the thread that owns the main
// window is asked. The call fails unless cbSize is set first.
HWND RunningBrowser::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!main_ || !GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

bool RunningBrowser::BringToFront() const {
  if (!main_) return false;
  SetForegroundWindow(main_);
  // The system may refuse or delay the change, so success is judged by which window really is in
  // front.
  return poke::WaitFor([this] { return GetForegroundWindow() == main_ ? main_ : nullptr; }, 10000) != nullptr;
}

HWND RunningBrowser::HeaderStrip() const {
  // The picture box that holds the navigation bar; the borders and the grip hold nothing.
  for (HWND box = FindWindowExW(main_, nullptr, L"KeloPictureBox", nullptr); box;
       box = FindWindowExW(main_, box, L"KeloPictureBox", nullptr))
    if (GetWindow(box, GW_CHILD)) return box;
  return nullptr;
}

HWND RunningBrowser::AddressBox() const {
  // The one edit box in a picture box; the probe's fields lie in its panel.
  struct Search {
    HWND found = nullptr;
  } search;
  // A named function, not a lambda: the callback must be stdcall on 32-bit Windows.
  struct Visit {
    static BOOL CALLBACK Child(HWND hwnd, LPARAM param) {
      if (poke::ClassOf(hwnd) != "Edit" || poke::ClassOf(GetParent(hwnd)) != "KeloPictureBox") return TRUE;
      reinterpret_cast<Search*>(param)->found = hwnd;
      return FALSE;
    }
  };
  // This walks through descendants at every depth, while FindWindowExW sees direct children only;
  // the edit box lies inside a picture box. Returning FALSE from the callback ends the walk at the
  // first match.
  EnumChildWindows(main_, Visit::Child, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND RunningBrowser::BrowserArea() const {
  // The two shape boxes: the browser area holds no controls, the probe panel does.
  for (HWND box = FindWindowExW(main_, nullptr, L"KeloShapeBox", nullptr); box;
       box = FindWindowExW(main_, box, L"KeloShapeBox", nullptr))
    if (!GetWindow(box, GW_CHILD)) return box;
  return nullptr;
}

HWND RunningBrowser::ProbePanel() const {
  // The shape box with the panel's close button; the find bar has push buttons.
  for (HWND box = FindWindowExW(main_, nullptr, L"KeloShapeBox", nullptr); box;
       box = FindWindowExW(main_, box, L"KeloShapeBox", nullptr))
    if (FindWindowExW(box, nullptr, L"KeloPictureButton", nullptr)) return box;
  return nullptr;
}

// Found by its direct push button, whether shown or hidden: a result does not mean that the bar is
// open.
HWND RunningBrowser::FindBar() const {
  for (HWND box = FindWindowExW(main_, nullptr, L"KeloShapeBox", nullptr); box;
       box = FindWindowExW(main_, box, L"KeloShapeBox", nullptr))
    if (FindWindowExW(box, nullptr, L"Button", nullptr)) return box;
  return nullptr;
}

HWND RunningBrowser::OpenMenu() {
  // A menu that is already open is used as it is, without a second click on the button.
  if (HWND open = poke::OpenMenu(processId_)) return open;
  poke::Click(Button("菜单"));
  const DWORD pid = processId_;
  return poke::WaitFor([pid] { return poke::OpenMenu(pid); }, 10000);
}

// False means that no menu opened. True means that the choice was made, even if the menu is still
// open when the 10 seconds of waiting end.
bool RunningBrowser::ChooseMenuItem(int index) {
  HWND menu = OpenMenu();
  if (!menu) return false;
  poke::ChooseMenuItem(menu, index);
  const DWORD pid = processId_;
  // Closed once the choice is made.
  const ULONGLONG end = GetTickCount64() + 10000;
  while (poke::OpenMenu(pid) && GetTickCount64() < end) Sleep(50);
  return true;
}

DWORD RunningBrowser::CloseAndWait(DWORD timeoutMs) {
  // Without a main window or a close button nothing is clicked, and this only waits for the exit.
  if (HWND close = Button("关闭")) poke::Click(close);
  return WaitForExit(timeoutMs);
}

// STILL_ACTIVE stands for a program that never started, one still running at the timeout, and a
// failed wait. It is the number 259, so a real exit code of 259 would look the same.
DWORD RunningBrowser::WaitForExit(DWORD timeoutMs) {
  if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

// The condition is tested at least once, even with a timeout of 0. Time is checked only between
// calls, so a slow condition can overrun the limit.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() > end) return false;
    Sleep(50);
  }
  return true;
}

int BrowserProcessesOf(DWORD processId) {
  // The dash after the number keeps process 12 from matching the folder of process 123. The first
  // word must contain "chrom", so a shell that merely carries this pattern among its arguments is
  // not counted.
  const std::string pattern = "'^[^ ]*chrom[^ ]* .*user-data-dir=[^ ]*kelo-engine-" + std::to_string(processId) + "-'";
  return std::atoi(testing_support::RunShell("pgrep -f " + pattern + " | wc -l").c_str());
}

}  // namespace browser_test
