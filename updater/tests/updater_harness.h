// What the end-to-end tests of update.exe share: a run directory with its
// settings pointing at test servers, releases published by update-publish,
// and a watcher that follows the updater's window from outside.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace updater_test {

// A run directory: a copy of update.exe (and the after-update test program
// as after.exe) with its settings file.
class RunDirectory {
 public:
  RunDirectory();
  const std::string& Path() const { return folder_.Path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }
  // Hidden settings: software name, three servers and the connection check.
  void Configure(const std::string& softwareName, const std::string servers[3], const std::string& connectionCheck);
  std::string ReadSetting(const std::string& word) const;  // as stored, "" when absent

 private:
  testing_support::ScratchFolder folder_;
};

// Sets a file's last-write time (UTC file time units).
bool SetWriteTime(const std::string& path, int64_t utcFileTime);
int64_t WriteTimeOf(const std::string& path);
// The UTC file time of a list time (UTC+8), for files made to match a list.
int64_t ListTime(const char* text);

// Runs update-publish; returns its exit code.
unsigned long Publish(const std::wstring& arguments);

// One look at the updater's window.
struct Snapshot {
  bool windowFound = false;
  bool visible = false;
  std::string title;
  RECT client{};  // the window's client area
  std::string hint;
  std::string group;
  bool announcementVisible = false;
  RECT announcement{};
  RECT list{};
  bool linkVisible = false;
  bool updateEnabled = false;
  std::string updateCaption;
  int single = 0, total = 0;
  std::vector<std::vector<std::string>> rows;
  bool messageBox = false;
  std::string messageText;
  bool messageOnWindowThread = false;  // the box's thread is the main window's
  HWND link = nullptr;                 // for tests that click
  HWND autoStart = nullptr;

  bool operator==(const Snapshot& other) const;
};

struct Outcome {
  bool exited = false;
  DWORD exitCode = 0;
  std::vector<Snapshot> history;  // each change seen
  bool everVisible = false;
  std::vector<std::string> hints;  // each hint seen, in order, repeats folded
  // The most memory the program held: its peak private bytes, or its peak
  // working set when that is larger (Wine counts a program's heap only in
  // the working set, whose peak the system keeps).
  size_t peakMemoryBytes = 0;
  const Snapshot* Last() const { return history.empty() ? nullptr : &history.back(); }
  // The rows last seen while the list had any.
  std::vector<std::vector<std::string>> LastRows() const;
  bool SawHint(const std::string& hint) const;
};

// Starts `program` with `arguments` in `workingDirectory` (the program's
// folder when empty) and watches it until it exits or `timeoutMs` pass; a
// program still running then is ended.
// `onChange` sees each new look while the program runs.
Outcome RunAndWatch(const std::string& program, const std::string& arguments, DWORD timeoutMs,
                    const std::string& workingDirectory = "",
                    const std::function<void(const Snapshot&)>& onChange = nullptr);

// Waits for a file to appear; true when it did.
bool WaitForFile(const std::string& path, DWORD timeoutMs);

}  // namespace updater_test
