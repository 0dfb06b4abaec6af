/*
 * Runs one browser start on a background thread and hands the result to whoever collects it. The
 * thread fills a shared record, which is read back only after joining it. The record's thread
 * handle doubles as the state: set means begun and not yet taken. No lock guards the record, so
 * the functions that begin, query and take a launch must not overlap.
 */
#include "engine/process/browser_launch.h"

#include <windows.h>

#include "base/exception_barrier.h"
#include "base/win_handles.h"

namespace engine {
namespace {

// One launch per process; the thread writes the result, and only the thread
// that joins it reads it.
struct Launch {
  base::UniqueHandle thread;
  std::unique_ptr<BrowserProcess> browser;
  std::string error;
};

Launch& PendingLaunch() {
  static Launch launch;
  return launch;
}

DWORD WINAPI LaunchThread(void*) {
  Launch& launch = PendingLaunch();
  base::CatchAllVoid("the browser's start", [&] { launch.browser = BrowserProcess::Start(launch.error); });
  // Start can be cut short before it writes an error; the taker still needs a reason beside the
  // null browser.
  if (!launch.browser && launch.error.empty()) launch.error = "the browser's start failed";
  return 0;
}

}  // namespace

void LaunchBrowserAhead() {
  Launch& launch = PendingLaunch();
  if (launch.thread) return;
  launch.browser.reset();
  launch.error.clear();
  // If no thread can be created the handle stays empty, and taking reports that none was started.
  launch.thread.Reset(CreateThread(nullptr, 0, &LaunchThread, nullptr, 0, nullptr));
}

bool BrowserLaunchedAhead() { return static_cast<bool>(PendingLaunch().thread); }

std::unique_ptr<BrowserProcess> TakeBrowserLaunchedAhead(std::string& error) {
  Launch& launch = PendingLaunch();
  if (!launch.thread) {
    error = "no browser was started ahead";
    return nullptr;
  }
  WaitForSingleObject(launch.thread.Get(), INFINITE);
  // An empty handle marks the launch as taken, so another can begin.
  launch.thread.Reset();
  if (!launch.browser) error = launch.error;
  return std::move(launch.browser);
}

}  // namespace engine
