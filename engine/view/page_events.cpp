/*
 * Translates a protocol event into a typed page event by looking up its method name in a table of
 * small parsers. A parser reads the fields the page state needs, with an empty string, zero or
 * false where one is missing, and may still answer nullopt for an event of a followed method, such
 * as a report from another binding. Nothing is kept between calls except the table, which is built
 * on first use.
 */
#include "engine/view/page_events.h"

#include <map>
#include <string_view>

#include "engine/protocol/protocol_methods.h"
#include "engine/view/binding_payloads.h"

namespace engine {
namespace {

using Parser = std::optional<PageEvent> (*)(const Json& params);

// A missing key gives an empty string, so absent and empty look alike to callers; where the
// difference matters they ask contains() first.
std::string Text(const Json& object, const char* key) { return object.value(key, std::string()); }

std::string FrameIdOf(const Json& params) { return Text(params, "frameId"); }

std::optional<PageEvent> FrameNavigated(const Json& params) {
  // value() answers a temporary; binding it to a const reference keeps it alive to the end of the
  // function.
  const Json& frame = params.value("frame", Json::object());
  page::FrameNavigated event;
  event.frameId = Text(frame, "id");
  // The protocol sends the fragment separately, with its '#': "page.html" and "#top" become
  // "page.html#top".
  event.url = Text(frame, "url") + Text(frame, "urlFragment");
  // Only a child frame names a parent, so a missing parentId marks the main frame.
  event.main = !frame.contains("parentId");
  event.loaderId = Text(frame, "loaderId");
  // Set only when the key is there: the page state takes its mere presence as a failed load and
  // shows this address instead of the error page's.
  if (frame.contains("unreachableUrl")) event.unreachableUrl = frame.value("unreachableUrl", event.url);
  return event;
}

std::optional<PageEvent> DocumentParsed(const Json& params) {
  // Lifecycle events come under many names for each frame; this one tells of child frames too,
  // unlike Page's DOM content event, which names no frame.
  if (Text(params, "name") != "DOMContentLoaded") return std::nullopt;
  return page::DocumentParsed{FrameIdOf(params)};
}

std::optional<PageEvent> ContextCreated(const Json& params) {
  const Json& context = params.value("context", Json::object());
  // Our watch's world is no context of the page's.
  if (Text(context, "name") == binding::kWatchWorld) return std::nullopt;
  const Json& aux = context.value("auxData", Json::object());
  // A context without auxData counts as not default and has an empty frame id.
  return page::ContextCreated{context.value("id", 0), Text(aux, "frameId"), aux.value("isDefault", false)};
}

// Of the page watch's reports, the title and the caret are the page's state;
// the others only call routines (see RuntimeEvents).
std::optional<PageEvent> BindingCalled(const Json& params) {
  const std::string name = Text(params, "name");
  if (name == binding::kTitle) return page::TitleReported{payload::Title(BindingPayload(params))};
  if (name == binding::kCaret) return page::CaretReported{payload::Caret(BindingPayload(params))};
  return std::nullopt;
}

}  // namespace

// Checks the type as well as the key, so a payload that is not a string also reads as empty.
std::string BindingPayload(const Json& params) {
  const auto payload = params.find("payload");
  return payload != params.end() && payload->is_string() ? payload->get<std::string>() : std::string();
}

std::optional<PageEvent> ParsePageEvent(const std::string& method, const Json& params) {
  // clang-format off
  static const std::map<std::string_view, Parser> kParsers = {
      {cdp::kPageFrameStartedNavigating, [](const Json& p) -> std::optional<PageEvent> {
         // The loader id lets the page state tell the view's own navigation from the first
         // document when the two overlap.
         return page::FrameStartedNavigating{FrameIdOf(p), Text(p, "loaderId"), Text(p, "url")}; }},
      {cdp::kPageFrameStartedLoading, [](const Json& p) -> std::optional<PageEvent> {
         return page::FrameStartedLoading{FrameIdOf(p)}; }},
      {cdp::kPageFrameNavigated, &FrameNavigated},
      {cdp::kPageNavigatedWithinDocument, [](const Json& p) -> std::optional<PageEvent> {
         return page::NavigatedWithinDocument{FrameIdOf(p), Text(p, "url")}; }},
      {cdp::kPageFrameAttached, [](const Json& p) -> std::optional<PageEvent> {
         return page::FrameAttached{FrameIdOf(p)}; }},
      {cdp::kPageFrameDetached, [](const Json& p) -> std::optional<PageEvent> {
         // Any reason but "swap", a missing one included, counts as a real removal.
         return page::FrameDetached{FrameIdOf(p), Text(p, "reason") == "swap"}; }},
      {cdp::kPageFrameRequestedNavigation, [](const Json& p) -> std::optional<PageEvent> {
         return page::FrameRequestedNavigation{FrameIdOf(p), Text(p, "reason")}; }},
      {cdp::kPageDomContentEventFired, [](const Json&) -> std::optional<PageEvent> {
         return page::DomContentEventFired{}; }},
      {cdp::kPageLoadEventFired, [](const Json&) -> std::optional<PageEvent> { return page::LoadEventFired{}; }},
      {cdp::kPageFrameStoppedLoading, [](const Json& p) -> std::optional<PageEvent> {
         return page::FrameStoppedLoading{FrameIdOf(p)}; }},
      {cdp::kPageLifecycleEvent, &DocumentParsed},
      {cdp::kInspectorTargetCrashed, [](const Json&) -> std::optional<PageEvent> { return page::RendererCrashed{}; }},
      {cdp::kRuntimeExecutionContextCreated, &ContextCreated},
      {cdp::kRuntimeExecutionContextDestroyed, [](const Json& p) -> std::optional<PageEvent> {
         // Only an id arrives here, so the end of the watch's world is passed on too, although its
         // creation was held back.
         return page::ContextDestroyed{p.value("executionContextId", 0)}; }},
      {cdp::kRuntimeExecutionContextsCleared, [](const Json&) -> std::optional<PageEvent> {
         return page::ContextsCleared{}; }},
      {cdp::kRuntimeBindingCalled, &BindingCalled}};
  // clang-format on
  const auto parser = kParsers.find(method);
  // The caller sees no difference between a method not in the table and a parser that declined the
  // event.
  if (parser == kParsers.end()) return std::nullopt;
  return parser->second(params);
}

}  // namespace engine
