// The view's side of event routines: which protocol event calls which
// routine, with which values. Every routine may destroy the view: each is
// called through CallRoutine, and nothing touches the view once it is gone.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/engine_strings.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"

namespace engine {
namespace {

// An engine string that lives for one routine call.
class CallString {
 public:
  explicit CallString(const std::string& utf8) : id_(ProcessStrings().Create(Utf8ToUtf16(utf8))) {}
  CallString(const CallString&) = delete;
  CallString& operator=(const CallString&) = delete;
  ~CallString() { ProcessStrings().Delete(id_); }
  operator wkeString() const { return id_; }

 private:
  std::uint32_t id_;
};

int ConsoleLevel(const std::string& type) {
  if (type == "debug") return wkeLevelDebug;
  if (type == "info") return wkeLevelInfo;
  if (type == "warning") return wkeLevelWarning;
  if (type == "error" || type == "assert") return wkeLevelError;
  return wkeLevelLog;
}

std::string ValueText(const Json& value) {
  if (value.contains("value")) {
    const Json& v = value["value"];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
      const double d = v.get<double>();
      char text[64];
      snprintf(text, sizeof(text), "%.15g", d);
      return text;
    }
    return v.dump();
  }
  if (value.contains("unserializableValue")) return value.value("unserializableValue", std::string());
  if (value.contains("description")) return value.value("description", std::string());
  return value.value("type", std::string());
}

std::string StackText(const Json& stack) {
  std::string text;
  for (const Json& frame : stack.value("callFrames", Json::array())) {
    const std::string function = frame.value("functionName", std::string());
    text += "    at " + (function.empty() ? std::string("<anonymous>") : function) + " (" +
            frame.value("url", std::string()) + ":" + std::to_string(frame.value("lineNumber", 0) + 1) + ":" +
            std::to_string(frame.value("columnNumber", 0) + 1) + ")\n";
  }
  return text;
}

wkeWindowFeatures Features(const Json& list) {
  wkeWindowFeatures features{};
  features.menuBarVisible = features.statusBarVisible = features.toolBarVisible = features.locationBarVisible = 1;
  features.scrollbarsVisible = features.resizable = 1;
  for (const Json& item : list) {
    if (!item.is_string()) continue;
    const std::string entry = item.get<std::string>();
    const auto eq = entry.find('=');
    const std::string key = entry.substr(0, eq);
    const int value = eq == std::string::npos ? 1 : std::atoi(entry.c_str() + eq + 1);
    if (key == "left" || key == "screenx")
      features.x = value;
    else if (key == "top" || key == "screeny")
      features.y = value;
    else if (key == "width" || key == "innerwidth")
      features.width = value;
    else if (key == "height" || key == "innerheight")
      features.height = value;
    else if (key == "menubar")
      features.menuBarVisible = value;
    else if (key == "status")
      features.statusBarVisible = value;
    else if (key == "toolbar")
      features.toolBarVisible = value;
    else if (key == "location")
      features.locationBarVisible = value;
    else if (key == "scrollbars")
      features.scrollbarsVisible = value;
    else if (key == "resizable")
      features.resizable = value;
    else if (key == "fullscreen")
      features.fullscreen = value;
  }
  return features;
}

}  // namespace

void View::NotifyRoutines(const std::string& method, const Json& params, bool loadEnded,
                          const FrameTree::Contexts& released) {
  Engine& engine = engine_;
  const std::uint32_t id = id_;

  if (loadEnded && !FinishLoad()) return;
  if (method == cdp::kPageJavascriptDialogOpening) {
    OnDialog(params);
  } else if (method == cdp::kRuntimeBindingCalled) {
    OnBinding(params);
  } else if (method == cdp::kPageFrameNavigated || method == cdp::kPageNavigatedWithinDocument) {
    const Json& frame = method == cdp::kPageFrameNavigated ? params.value("frame", Json::object()) : params;
    const std::string frameId =
        method == cdp::kPageFrameNavigated ? frame.value("id", std::string()) : params.value("frameId", std::string());
    const std::string address = FrameUrl(frameId);
    const bool main = frames_.IsMain(frameId);
    if (main && routines.url) {
      const auto routine = routines.url;
      CallString url(url_);
      if (!CallRoutine(engine, id, [&] { routine.fn(id, routine.param, url); })) return;
    }
    if (routines.url2) {
      const auto routine = routines.url2;
      CallString url(main ? url_ : address);
      const std::uint32_t frame = engine.FrameHandle(id, frameId);
      CallRoutine(engine, id, [&] { routine.fn(id, routine.param, frame, url); });
    }
  } else if (method == cdp::kPageLifecycleEvent) {
    if (params.value("name", std::string()) != "DOMContentLoaded") return;
    const std::string frameId = params.value("frameId", std::string());
    if (frames_.IsMain(frameId) && routines.documentReady) {
      const auto routine = routines.documentReady;
      if (!CallRoutine(engine, id, [&] { routine.fn(id, routine.param); })) return;
    }
    if (routines.documentReady2) {
      const auto routine = routines.documentReady2;
      const std::uint32_t frame = engine.FrameHandle(id, frameId);
      CallRoutine(engine, id, [&] { routine.fn(id, routine.param, frame); });
    }
  } else if (method == cdp::kRuntimeConsoleAPICalled || method == cdp::kRuntimeExceptionThrown) {
    if (!routines.console) return;
    const auto routine = routines.console;
    int level = wkeLevelError;
    std::string message;
    Json stack;
    if (method == cdp::kRuntimeConsoleAPICalled) {
      level = ConsoleLevel(params.value("type", std::string()));
      for (const Json& arg : params.value("args", Json::array()))
        message += (message.empty() ? "" : " ") + ValueText(arg);
      stack = params.value("stackTrace", Json::object());
    } else {
      const Json& details = params.value("exceptionDetails", Json::object());
      const Json& exception = details.value("exception", Json::object());
      message = exception.contains("description") ? ValueText(exception) : details.value("text", std::string());
      stack = details.value("stackTrace", Json::object());
      if (!stack.contains("callFrames"))
        stack = {{"callFrames", Json::array({{{"url", details.value("url", std::string())},
                                              {"lineNumber", details.value("lineNumber", 0)},
                                              {"columnNumber", details.value("columnNumber", 0)}}})}};
    }
    const Json& frames = stack.value("callFrames", Json::array());
    const Json top = frames.empty() ? Json::object() : frames[0];
    CallString text(message), source(top.value("url", std::string())), trace(StackText(stack));
    const auto line = static_cast<unsigned>(top.value("lineNumber", 0) + 1);
    CallRoutine(engine, id, [&] { routine.fn(id, routine.param, level, text, source, line, trace); });
  } else if (method == cdp::kRuntimeExecutionContextCreated) {
    const Json& context = params.value("context", Json::object());
    const Json& aux = context.value("auxData", Json::object());
    const std::string frameId = aux.value("frameId", std::string());
    const int contextId = context.value("id", 0);
    const int world = aux.value("isDefault", false) ? 0 : 1;
    if (routines.didCreateScriptContext) {
      const auto routine = routines.didCreateScriptContext;
      const std::uint32_t frame = engine.FrameHandle(id, frameId);
      CallRoutine(engine, id,
                  [&] { routine.fn(id, routine.param, frame, static_cast<wkeScriptContext>(contextId), 0, world); });
    }
  } else if (method == cdp::kRuntimeExecutionContextDestroyed || method == cdp::kRuntimeExecutionContextsCleared) {
    for (const auto& context : released) {
      if (!routines.willReleaseScriptContext) return;
      const auto routine = routines.willReleaseScriptContext;
      const std::uint32_t frame = engine.FrameHandle(id, context.second.frameId);
      if (!CallRoutine(engine, id, [&] {
            routine.fn(id, routine.param, frame, static_cast<wkeScriptContext>(context.first), context.second.worldId);
          }))
        return;
    }
  } else if (method == cdp::kPageWindowOpen) {
    // A link the DevTools front end opens (its help pages) must not replace
    // the front end in its window.
    if (inspects) return;
    const std::string address = params.value("url", std::string());
    if (!settings.newWindowNavigation || !routines.createView) {
      // No place of its own to go: the page opens in this view.
      if (!address.empty() && address != "about:blank") Navigate(address);
      return;
    }
    const auto routine = routines.createView;
    const wkeWindowFeatures features = Features(params.value("windowFeatures", Json::array()));
    CallString url(address);
    const int type = params.value("userGesture", false) ? WKE_NAVIGATION_TYPE_LINKCLICK : WKE_NAVIGATION_TYPE_OTHER;
    wkeWebView target = 0;
    CallRoutine(engine, id, [&] { target = routine.fn(id, routine.param, type, url, &features); });
    if (View* other = target ? engine.FindView(target) : nullptr) other->Navigate(address);
  }
}

bool View::FinishLoad() {
  if (!routines.loadingFinish) return true;
  const auto routine = routines.loadingFinish;
  int result = WKE_LOADING_SUCCEEDED;
  std::string reason;
  if (load_.failed) {
    result = failReason_ == "net::ERR_ABORTED" ? WKE_LOADING_CANCELED : WKE_LOADING_FAILED;
    reason = failReason_.empty() ? "net::ERR_FAILED" : failReason_;
  }
  CallString url(url_), why(reason);
  const std::uint32_t id = id_;
  return CallRoutine(engine_, id, [&] { routine.fn(id, routine.param, url, result, why); }) != nullptr;
}

void View::OnDialog(const Json& params) {
  Engine& engine = engine_;
  const std::uint32_t id = id_;
  const std::string session = sessionId_;
  const std::string type = params.value("type", std::string());
  const std::string message = params.value("message", std::string());
  const std::string defaultText = params.value("defaultPrompt", std::string());
  bool accept = true;
  std::string promptText = defaultText;
  if (type == "alert" && routines.alert) {
    const auto routine = routines.alert;
    CallString text(message);
    CallRoutine(engine, id, [&] { routine.fn(id, routine.param, text); });
  } else if ((type == "confirm" || type == "beforeunload") && routines.confirm) {
    const auto routine = routines.confirm;
    CallString text(message);
    CallRoutine(engine, id, [&] { accept = routine.fn(id, routine.param, text) & 0xFF; });
  } else if (type == "prompt" && routines.prompt) {
    const auto routine = routines.prompt;
    CallString text(message), preset(defaultText), result(defaultText);
    CallRoutine(engine, id, [&] { accept = routine.fn(id, routine.param, text, preset, result) & 0xFF; });
    const char* answer = ProcessStrings().Utf8(result);
    promptText = answer ? answer : "";
  } else {
    // Shown as a browser would show it: a message box owned by the host window.
    const std::wstring text = Utf8ToWide(message);
    if (type == "alert")
      MessageBoxW(host, text.c_str(), L"", MB_OK);
    else
      accept = MessageBoxW(host, text.c_str(), L"", MB_OKCANCEL) == IDOK;
  }
  Json answer = {{"accept", accept}};
  if (type == "prompt") answer["promptText"] = promptText;
  engine.Send(cdp::kPageHandleJavaScriptDialog, answer, session);
}

void View::OnBinding(const Json& params) {
  Engine& engine = engine_;
  const std::uint32_t id = id_;
  const std::string binding = params.value("name", std::string());
  const std::string payload = params.value("payload", std::string());
  if (binding == "__keloTitle" && routines.title) {
    const auto routine = routines.title;
    CallString title(payload);
    CallRoutine(engine, id, [&] { routine.fn(id, routine.param, title); });
  } else if (binding == "__keloHover" && routines.mouseOverUrl) {
    const auto routine = routines.mouseOverUrl;
    CallString url(payload);
    CallRoutine(engine, id, [&] { routine.fn(id, routine.param, url); });
  } else if (binding == "__keloMedia" && routines.willMediaLoad) {
    const auto routine = routines.willMediaLoad;
    const Json media = Json::parse(payload, nullptr, false);
    if (!media.is_object()) return;
    wkeMediaLoadInfo info{};
    info.size = static_cast<int>(sizeof(info));
    info.width = media.value("width", 0);
    info.height = media.value("height", 0);
    info.duration = media.value("duration", 0.0);
    const std::string url = media.value("url", std::string());
    CallRoutine(engine, id, [&] { routine.fn(id, routine.param, url.c_str(), &info); });
  }
}

}  // namespace engine
