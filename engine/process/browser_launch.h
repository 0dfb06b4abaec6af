// Starting the browser is most of a program's wait for its first page. A
// program may begin it on a thread of its own at once and go on making its
// window; the engine's start then takes the browser so launched.
#pragma once
#include <memory>
#include <string>

#include "engine/process/browser_process.h"

namespace engine {

// Starts the browser on a thread of its own; does nothing when a launch is
// already under way or done and not yet taken.
void LaunchBrowserAhead();
// Whether a launch was begun and not yet taken.
bool BrowserLaunchedAhead();
// Waits for the launch begun by LaunchBrowserAhead and hands its browser
// over; null with `error` set when it failed or none was begun.
std::unique_ptr<BrowserProcess> TakeBrowserLaunchedAhead(std::string& error);

}  // namespace engine
