// What the end-to-end tests of Kelo_browser.exe share: a run directory with
// a space in its path (the program, the engine, and stand-ins for update.exe
// and the editor that record their command lines), and a running program
// read and driven from outside through its windows.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/test_paths.h"
#include "tools/window-poke/poke.h"

namespace browser_test {

inline constexpr char kAbsent[] =
    "\x01"
    "absent";  // split: "\x01a" would read as one escape

class RunDirectory {
 public:
  RunDirectory();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

  void WriteSetting(const std::string& section, const std::string& key, const std::string& value) const;
  void RemoveSetting(const std::string& section, const std::string& key) const;
  // The stored value, or kAbsent.
  std::string ReadSetting(const std::string& section, const std::string& key) const;

  // The command line the stand-in recorded, or "" while it has not run.
  std::string UpdaterCommandLine() const;
  std::string EditorCommandLine() const;
  // Waits for a stand-in's record; "" after `timeoutMs`.
  std::string WaitForUpdater(DWORD timeoutMs) const;
  std::string WaitForEditor(DWORD timeoutMs) const;
  void ForgetCommandLines() const;

 private:
  testing_support::ScratchFolder scratch_;
  std::string path_;
};

// Today as the browser writes it: "2026年1月5日".
std::string TodayText();

class RunningBrowser {
 public:
  // Starts the program of `run`; `browserSetting`, when not empty, becomes
  // the program's KELO_BROWSER.
  explicit RunningBrowser(const RunDirectory& run, const std::string& browserSetting = "");
  RunningBrowser(const RunningBrowser&) = delete;
  RunningBrowser& operator=(const RunningBrowser&) = delete;
  // Closes the program by its close button when it still runs.
  ~RunningBrowser();

  bool Started() const { return process_ != nullptr; }
  DWORD ProcessId() const { return processId_; }

  // Waits for the main window to show, then `settleMs` more; false after the time.
  bool WaitForWindow(DWORD timeoutMs = 60000, DWORD settleMs = 3000);
  // Waits for the status bar to hold `text`; false after the time.
  bool WaitForStatus(const std::string& text, DWORD timeoutMs = 30000);

  HWND Main() const { return main_; }
  HWND Button(const std::string& name) const;  // a picture button by its name
  HWND StatusBar() const;
  HWND AddressBox() const;
  HWND HeaderStrip() const;
  HWND BrowserArea() const;
  HWND ProbePanel() const;
  HWND FindBar() const;
  HWND ZoomLabel() const;
  // The window that has the keyboard focus in the program, or null.
  HWND Focus() const;
  // Puts the main window in front, where the keyboard's input goes.
  bool BringToFront() const;
  std::string Text(HWND hwnd) const;

  // Opens the menu by its button; the menu window, or null.
  HWND OpenMenu();
  // Chooses menu item `index` (separators not counted) as a person would.
  bool ChooseMenuItem(int index);

  // Clicks the close button and waits for the end; the exit code, or
  // STILL_ACTIVE when the program did not end.
  DWORD CloseAndWait(DWORD timeoutMs = 30000);
  // Waits for the program to end by itself.
  DWORD WaitForExit(DWORD timeoutMs);

 private:
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  HWND main_ = nullptr;
};

using poke::ClickAt;
using poke::MovePointer;
using poke::PressKeys;
using poke::ScreenPoint;
using poke::WheelAt;

// Waits for `done`; false after `timeoutMs`.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

// Chromium processes started for the engine of process `processId` still running.
int BrowserProcessesOf(DWORD processId);

}  // namespace browser_test
