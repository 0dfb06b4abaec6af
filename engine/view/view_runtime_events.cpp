// Events of the Runtime domain that call routines only: the page watch's
// bindings other than the title and caret, and what the page's scripts write
// to the console or throw. Script contexts and the title and caret are the
// page's state (see PageState).
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "engine/protocol/protocol_methods.h"
#include "engine/view/binding_payloads.h"
#include "engine/view/call_string.h"
#include "engine/view/page_events.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"
#include "engine/view/view_events.h"

namespace engine {
namespace {

// Types without a level of their own, such as "log" or "table", count as plain log messages;
// "assert" is an error because the browser reports only assertions that failed.
int ConsoleLevel(const std::string& type) {
  if (type == "debug") return wkeLevelDebug;
  if (type == "info") return wkeLevelInfo;
  if (type == "warning") return wkeLevelWarning;
  if (type == "error" || type == "assert") return wkeLevelError;
  return wkeLevelLog;
}

// Turns a protocol remote object into text, trying the most exact form first: the value itself,
// then unserializableValue (NaN, -0), then the description (functions, objects), and last the bare
// type, which is all that undefined has.
std::string ValueText(const Json& value) {
  if (value.contains("value")) {
    const Json& v = value["value"];
    if (v.is_string()) return v.get<std::string>();
    // Integers are taken before the general number case, since 15 significant digits would round
    // 1234567890123456.
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
      const double d = v.get<double>();
      char text[64];
      // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
      snprintf(text, sizeof(text), "%.15g", d);
      return text;
    }
    // Booleans, null, arrays and objects are written as JSON.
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

}  // namespace

// Made for a single event and dropped after it. A routine may destroy the view, so view_ must not
// be used once CallRoutine has run; id_ is a copy and does not depend on the view.
class RuntimeEvents {
 public:
  explicit RuntimeEvents(View& view) : view_(view), host_(view.Host()), id_(view.Id()) {}
  void Handle(const std::string& method, const Json& params);

 private:
  void BindingCalled(const Json& params);
  void ConsoleApiCalled(const Json& params);
  void ExceptionThrown(const Json& params);
  // Tells the console routine of a message and where it came from.
  void Console(int level, const std::string& message, const Json& stack);

  View& view_;
  ViewHost& host_;
  const std::uint32_t id_;
};

void HandleRuntimeEvent(View& view, const std::string& method, const Json& params) {
  RuntimeEvents(view).Handle(method, params);
}

// Methods not in the table are ignored.
void RuntimeEvents::Handle(const std::string& method, const Json& params) {
  using Handler = void (RuntimeEvents::*)(const Json&);
  static const std::map<std::string_view, Handler> kEvents = {
      {cdp::kRuntimeBindingCalled, &RuntimeEvents::BindingCalled},
      {cdp::kRuntimeConsoleAPICalled, &RuntimeEvents::ConsoleApiCalled},
      {cdp::kRuntimeExceptionThrown, &RuntimeEvents::ExceptionThrown}};
  const auto event = kEvents.find(method);
  if (event != kEvents.end()) (this->*(event->second))(params);
}

void RuntimeEvents::BindingCalled(const Json& params) {
  const std::string name = params.value("name", std::string());
  const std::string text = BindingPayload(params);
  // Stored whether or not a routine is registered, as the cursor is a setting of the view and has
  // no routine here.
  if (name == binding::kCursor) view_.settings.cursor = payload::Cursor(text);
  const ViewRoutines& routines = view_.routines;
  if (name == binding::kHover && routines.mouseOverUrl) {
    const auto routine = routines.mouseOverUrl;
    CallString url(payload::Url(text));
    CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, url); });
  } else if (name == binding::kMedia && routines.willMediaLoad) {
    const auto routine = routines.willMediaLoad;
    const std::optional<payload::MediaLoad> media = payload::Media(text);
    // A payload that yields no media details is dropped without calling the routine.
    if (!media) return;
    // Both info and the url's text belong to this call, so the pointers handed to the routine are
    // good only until it returns.
    wkeMediaLoadInfo info{};
    info.size = static_cast<int>(sizeof(info));
    info.width = media->width;
    info.height = media->height;
    info.duration = media->duration;
    CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, media->url.c_str(), &info); });
  }
}

void RuntimeEvents::ConsoleApiCalled(const Json& params) {
  // Leaves before any text is built when nobody listens; Console tests the same condition for
  // itself.
  if (!view_.routines.console) return;
  std::string message;
  // Arguments are joined by single spaces: console.log("n", 0.5, true) gives "n 0.5 true".
  for (const Json& arg : params.value("args", Json::array())) message += (message.empty() ? "" : " ") + ValueText(arg);
  Console(ConsoleLevel(params.value("type", std::string())), message, params.value("stackTrace", Json::object()));
}

void RuntimeEvents::ExceptionThrown(const Json& params) {
  if (!view_.routines.console) return;
  const Json& details = params.value("exceptionDetails", Json::object());
  const Json& exception = details.value("exception", Json::object());
  // A thrown Error carries a description, which holds its message; a thrown string or number has
  // none, so the event's general text is used instead.
  const std::string message =
      exception.contains("description") ? ValueText(exception) : details.value("text", std::string());
  Json stack = details.value("stackTrace", Json::object());
  // Errors such as a syntax error come without a stack. The place given in the details then
  // becomes the only frame, still counted from 0 because Console and StackText each add 1.
  if (!stack.contains("callFrames"))
    stack = {{"callFrames", Json::array({{{"url", details.value("url", std::string())},
                                          {"lineNumber", details.value("lineNumber", 0)},
                                          {"columnNumber", details.value("columnNumber", 0)}}})}};
  Console(wkeLevelError, message, stack);
}

// The source and line reported are those of the first frame, the innermost call, while the trace
// lists all frames. With no frames the source is empty and the line is 1.
void RuntimeEvents::Console(int level, const std::string& message, const Json& stack) {
  if (!view_.routines.console) return;
  // Copied for the call, since the routine may destroy the view or register another routine in its
  // place.
  const auto routine = view_.routines.console;
  const Json& frames = stack.value("callFrames", Json::array());
  const Json top = frames.empty() ? Json::object() : frames[0];
  CallString text(message), source(top.value("url", std::string())), trace(StackText(stack));
  const auto line = static_cast<unsigned>(top.value("lineNumber", 0) + 1);
  CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, level, text, source, line, trace); });
}

}  // namespace engine
