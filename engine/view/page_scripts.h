// The scripts the view injects into its pages. Each lives as a .js file
// (engine/view/scripts/), embedded at build time, and is handed the names of
// the bindings it reports through (binding::), so those are written once.
// Pure code.
#pragma once
#include <string>

namespace engine {

// The title, the link under the mouse and media loads.
std::string PageWatchScript();
// The caret's place; a page whose document was replaced (document.open)
// needs it anew: `again` runs it there.
std::string CaretWatchScript(bool again = false);
// The CSS cursor under the mouse.
std::string CursorWatchScript();

}  // namespace engine
