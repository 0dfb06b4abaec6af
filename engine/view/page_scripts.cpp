#include "engine/view/page_scripts.h"

#include "engine/protocol/cdp_connection.h"
#include "engine/view/page_events.h"
#include "engine/view/page_scripts_js.h"

namespace engine {
namespace {

// A script file holds a function of the binding names: it is called with them.
std::string Bound(const char* script) {
  static const std::string names = Json{
      {"title", binding::kTitle},
      {"hover", binding::kHover},
      {"media", binding::kMedia},
      {"caret", binding::kCaret},
      {"cursor", binding::kCursor}}.dump();
  return std::string("(") + script + ")(" + names + ")";
}

}  // namespace

std::string PageWatchScript() { return Bound(kPageWatchJs); }

std::string CaretWatchScript(bool again) { return (again ? "window.__keloCaretWatch=0;" : "") + Bound(kCaretWatchJs); }

std::string CursorWatchScript() { return Bound(kCursorWatchJs); }

}  // namespace engine
