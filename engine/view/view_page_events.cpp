// Events of the Page domain that call routines only: dialogs and the windows
// a page opens. Its frame, navigation and load events change the page's
// state (see PageState).
#include <map>
#include <string_view>

#include "base/ascii_text.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/view/call_string.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"
#include "engine/view/view_events.h"

namespace engine {
namespace {

wkeWindowFeatures Features(const Json& list) {
  wkeWindowFeatures features{};
  features.menuBarVisible = features.statusBarVisible = features.toolBarVisible = features.locationBarVisible = 1;
  features.scrollbarsVisible = features.resizable = 1;
  static const std::map<std::string_view, int wkeWindowFeatures::*> kKeys = {
      {"left", &wkeWindowFeatures::x},
      {"screenx", &wkeWindowFeatures::x},
      {"top", &wkeWindowFeatures::y},
      {"screeny", &wkeWindowFeatures::y},
      {"width", &wkeWindowFeatures::width},
      {"innerwidth", &wkeWindowFeatures::width},
      {"height", &wkeWindowFeatures::height},
      {"innerheight", &wkeWindowFeatures::height},
      {"menubar", &wkeWindowFeatures::menuBarVisible},
      {"status", &wkeWindowFeatures::statusBarVisible},
      {"toolbar", &wkeWindowFeatures::toolBarVisible},
      {"location", &wkeWindowFeatures::locationBarVisible},
      {"scrollbars", &wkeWindowFeatures::scrollbarsVisible},
      {"resizable", &wkeWindowFeatures::resizable},
      {"fullscreen", &wkeWindowFeatures::fullscreen}};
  for (const Json& item : list) {
    if (!item.is_string()) continue;
    const std::string entry = item.get<std::string>();
    const auto eq = entry.find('=');
    const auto key = kKeys.find(std::string_view(entry).substr(0, eq));
    if (key != kKeys.end()) features.*(key->second) = eq == std::string::npos ? 1 : std::atoi(entry.c_str() + eq + 1);
  }
  return features;
}

}  // namespace

class PageEvents {
 public:
  explicit PageEvents(View& view) : view_(view), host_(view.Host()), id_(view.Id()) {}
  void Handle(const std::string& method, const Json& params);

 private:
  void DialogOpening(const Json& params);
  void WindowOpen(const Json& params);

  View& view_;
  ViewHost& host_;
  const std::uint32_t id_;
};

void HandlePageEvent(View& view, const std::string& method, const Json& params) {
  PageEvents(view).Handle(method, params);
}

void PageEvents::Handle(const std::string& method, const Json& params) {
  using Handler = void (PageEvents::*)(const Json&);
  static const std::map<std::string_view, Handler> kEvents = {
      {cdp::kPageJavascriptDialogOpening, &PageEvents::DialogOpening}, {cdp::kPageWindowOpen, &PageEvents::WindowOpen}};
  const auto event = kEvents.find(method);
  if (event != kEvents.end()) (this->*(event->second))(params);
}

void PageEvents::DialogOpening(const Json& params) {
  const ViewRoutines& routines = view_.routines;
  const std::string session = view_.SessionId();
  const std::string type = params.value("type", std::string());
  const std::string message = params.value("message", std::string());
  const std::string defaultText = params.value("defaultPrompt", std::string());
  bool accept = true;
  std::string promptText = defaultText;
  CallString text(message);
  if (type == "alert" && routines.alert) {
    const auto routine = routines.alert;
    CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, text); });
  } else if ((type == "confirm" || type == "beforeunload") && routines.confirm) {
    const auto routine = routines.confirm;
    CallRoutine(host_, id_, [&] { accept = routine.fn(id_, routine.param, text) & 0xFF; });
  } else if (type == "prompt" && routines.prompt) {
    const auto routine = routines.prompt;
    CallString preset(defaultText), result(defaultText);
    CallRoutine(host_, id_, [&] { accept = routine.fn(id_, routine.param, text, preset, result) & 0xFF; });
    const char* answer = ProcessStrings().Utf8(result);
    promptText = answer ? answer : "";
  } else {
    // Shown as a browser would show it: a message box owned by the host window.
    const std::wstring wide = Utf8ToWide(message);
    if (type == "alert")
      MessageBoxW(view_.host, wide.c_str(), L"", MB_OK);
    else
      accept = MessageBoxW(view_.host, wide.c_str(), L"", MB_OKCANCEL) == IDOK;
  }
  // Answered even when a routine destroyed the view: the page's session
  // may still be waiting on it.
  Json answer = {{"accept", accept}};
  if (type == "prompt") answer["promptText"] = promptText;
  host_.Send(cdp::kPageHandleJavaScriptDialog, answer, session);
}

void PageEvents::WindowOpen(const Json& params) {
  // A link the DevTools front end opens (its help pages) must not replace
  // the front end in its window.
  if (view_.inspects) return;
  const std::string address = params.value("url", std::string());
  const auto routine = view_.routines.createView;
  if (!view_.settings.newWindowNavigation || !routine) {
    // No place of its own to go: the page opens in this view, for a web
    // address only. The page's own navigation could not reach file:,
    // data: or the browser's own pages from the web; ours would.
    const std::string scheme = base::AsciiLower(address.substr(0, address.find(':') + 1));
    if (scheme == "http:" || scheme == "https:") view_.Navigate(address);
    return;
  }
  const wkeWindowFeatures features = Features(params.value("windowFeatures", Json::array()));
  CallString url(address);
  const int type = params.value("userGesture", false) ? WKE_NAVIGATION_TYPE_LINKCLICK : WKE_NAVIGATION_TYPE_OTHER;
  wkeWebView target = 0;
  CallRoutine(host_, id_, [&] { target = routine.fn(id_, routine.param, type, url, &features); });
  if (View* other = target ? host_.FindView(target) : nullptr) other->Navigate(address);
}

}  // namespace engine
