// What the run operations hand to the engine. Every page script leaves its
// answer in the variable `text`; the run appends the return of it. The
// engine runs the text as a function body and yields the returned value.
#pragma once
#include <string>
#include <string_view>

namespace automation {

struct ScriptRun {
  std::string script;
  // > 0: run in this engine frame (script as UTF-8, in-closure false);
  // otherwise run in the main frame (script as UTF-16).
  int frame = 0;
};

// RunPageScript: trimmed, ";" ensured, then the return of `text`.
ScriptRun ComposePageRun(std::string_view script, int frame);

// RunLibraryScript: as ComposePageRun, with the helper library in front of
// main-frame runs.
ScriptRun ComposeLibraryRun(std::string_view script, int frame);

// RunInFrameWindow: the script evaluated in the global scope of the inline
// frame that x_f2 finds by `framePath`; run it with ComposeLibraryRun(..., 0).
std::string FrameWindowScript(std::string_view framePath, std::string_view script);

}  // namespace automation
