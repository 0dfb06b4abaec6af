// When the page engine could not start its browser: a message that says
// what was looked for and how to point the engine at a browser.
#pragma once
#include <string>

namespace browser {

inline constexpr int kEngineFailureExitCode = 1;

// True when the engine runs (its browser started and answered).
bool EngineStarted();
// The message's text for a run directory, from the engine's settings as the
// engine reads them (KELO_BROWSER, node.ini's browser=).
std::string EngineFailureText(const std::string& runDirectory);
void ShowEngineFailure(const std::string& runDirectory);

}  // namespace browser
