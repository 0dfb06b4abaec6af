// The page events the engine's page state follows, each parsed once from the
// protocol's JSON into a value of its own: navigation and loading of the
// page's frames, frames coming and going, script contexts, the renderer
// ending, and what the page watch's bindings report of the title and caret.
// Pure code, tested natively.
#pragma once
#include <optional>
#include <string>
#include <variant>

#include "engine/protocol/cdp_connection.h"

namespace engine {

// The binding names the page scripts the view injects report through. The
// scripts and their bindings live in an isolated world of ours: the page's
// own script can neither see nor call them.
namespace binding {
inline constexpr char kWatchWorld[] = "kelo-watch";
inline constexpr char kTitle[] = "__keloTitle";
inline constexpr char kHover[] = "__keloHover";
inline constexpr char kMedia[] = "__keloMedia";
inline constexpr char kCaret[] = "__keloCaret";
inline constexpr char kCursor[] = "__keloCursor";
}  // namespace binding

namespace page {

struct FrameStartedNavigating {
  std::string frameId;
  std::string loaderId;
  std::string url;  // where the navigation goes
};
struct FrameStartedLoading {
  std::string frameId;
};
struct FrameNavigated {
  std::string frameId;
  std::string url;  // with its fragment
  bool main = false;
  std::string loaderId;
  std::optional<std::string> unreachableUrl;  // the browser shows its error page for it
};
struct NavigatedWithinDocument {
  std::string frameId;
  std::string url;
};
struct FrameAttached {
  std::string frameId;
};
struct FrameDetached {
  std::string frameId;
  bool swapped = false;  // for a frame of another renderer
};
struct FrameRequestedNavigation {
  std::string frameId;
  std::string reason;
};
struct DomContentEventFired {};
struct LoadEventFired {};
struct FrameStoppedLoading {
  std::string frameId;
};
// A frame's document has been parsed (its lifecycle's DOMContentLoaded).
struct DocumentParsed {
  std::string frameId;
};
struct RendererCrashed {};
struct ContextCreated {
  int contextId = 0;
  std::string frameId;
  bool isDefault = false;
};
struct ContextDestroyed {
  int contextId = 0;
};
struct ContextsCleared {};
struct TitleReported {
  std::string title;
};
struct CaretReported {
  std::string caret;  // "x,y,w,h" in page pixels
};

}  // namespace page

using PageEvent =
    std::variant<page::FrameStartedNavigating, page::FrameStartedLoading, page::FrameNavigated,
                 page::NavigatedWithinDocument, page::FrameAttached, page::FrameDetached,
                 page::FrameRequestedNavigation, page::DomContentEventFired, page::LoadEventFired,
                 page::FrameStoppedLoading, page::DocumentParsed, page::RendererCrashed, page::ContextCreated,
                 page::ContextDestroyed, page::ContextsCleared, page::TitleReported, page::CaretReported>;

// The text a binding was called with (Runtime.bindingCalled); empty when
// there is none.
std::string BindingPayload(const Json& params);

// The page event of a protocol event; nullopt for one the page state does
// not follow (its domain's handler may still want it).
std::optional<PageEvent> ParsePageEvent(const std::string& method, const Json& params);

}  // namespace engine
