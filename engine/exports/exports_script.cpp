// Exports: scripts, frames and script values.
#include "engine/exports/export_guard.h"
#include "engine/support/text_utf.h"

using namespace engine;

namespace {

// The view and frame id behind a frame handle of view `id`; null when it is
// not a live frame of that view.
View* FrameView(wkeWebView id, wkeWebFrameHandle frame, std::string& frameId) {
  View* view = ViewOf(id);
  // A missing view leaves known null, so the next test covers both an unknown view and an unknown
  // handle.
  const std::string* known = view ? view->FrameOfHandle(frame) : nullptr;
  // A handle can still map to an id after its frame has gone, so the id must also be among the
  // view's present frames. On failure frameId is left as it was, and callers must check the
  // returned view before using it.
  if (!known || !view->HasFrame(*known)) return nullptr;
  frameId = *known;
  return view;
}

// Adds a value whose text is "undefined" to the engine's store, so a script call without a view
// still returns something jsToStringW can read. The result is 0 only when there is no engine.
jsValue UndefinedValue() {
  Engine* engine = Engine::Get();
  return engine ? engine->Values().Add(u"undefined") : 0;
}

}  // namespace

jsValue WKE_CALL wkeRunJSW(wkeWebView id, const wchar_t* script) {
  return Guarded<jsValue>(0, [&]() -> jsValue {
    View* view = ViewOf(id);
    if (!view) return UndefinedValue();
    // The last argument picks the frame, and 0 stands for the main one. A null script runs as an
    // empty one.
    return view->RunToValue(script ? WideToUtf8(script) : std::string(), 0);
  });
}

jsValue WKE_CALL wkeRunJS(wkeWebView id, const char* script) {
  return Guarded<jsValue>(0, [&]() -> jsValue {
    View* view = ViewOf(id);
    if (!view) return UndefinedValue();
    // The bytes are passed on unconverted, while wkeRunJSW converts to UTF-8 first, so the script
    // must already be UTF-8 here.
    return view->RunToValue(script ? script : "", 0);
  });
}

// Both values of `isInClosure` run the script as a function body, so its
// final return is the answer either way. Frame 0 is the main frame.
jsValue WKE_CALL wkeRunJsByFrame(wkeWebView id, wkeWebFrameHandle frame, const char* script, int) {
  return Guarded<jsValue>(0, [&]() -> jsValue {
    // Frame 0 skips the handle lookup in FrameView and needs only a live view.
    if (frame == 0) {
      View* view = ViewOf(id);
      return view ? view->RunToValue(script ? script : "", 0) : UndefinedValue();
    }
    std::string frameId;
    View* view = FrameView(id, frame, frameId);
    if (!view) return UndefinedValue();
    // The main frame's own handle is turned into 0, so RunToValue gets the same value for that
    // frame whichever way the caller named it.
    return view->RunToValue(script ? script : "", view->IsMainFrame(frameId) ? 0 : frame);
  });
}

jsExecState WKE_CALL wkeGlobalExec(wkeWebView id) {
  return Guarded<jsExecState>(0, [&]() -> jsExecState {
    View* view = ViewOf(id);
    return view ? view->ExecState(0) : 0;
  });
}

jsExecState WKE_CALL wkeGetGlobalExecByFrame(wkeWebView id, wkeWebFrameHandle frame) {
  return Guarded<jsExecState>(0, [&]() -> jsExecState {
    std::string frameId;
    View* view = FrameView(id, frame, frameId);
    // Frame 0 has no branch of its own here, unlike in wkeRunJsByFrame: it goes through the
    // FrameView lookup like other handles, and the handle is passed on unchanged.
    return view ? view->ExecState(frame) : 0;
  });
}

const wchar_t* WKE_CALL jsToStringW(jsExecState, jsValue value) {
  return Guarded<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
    Engine* engine = Engine::Get();
    if (!engine) return nullptr;
    // Values are looked up in the engine's store, not in a view, which is why the exec state is
    // ignored. A value without text gives nullptr.
    const char16_t* text = engine->Values().Text(value);
    return text ? KeepWide(text) : nullptr;
  });
}

wkeWebFrameHandle WKE_CALL wkeWebFrameGetMainFrame(wkeWebView id) {
  return FromView<wkeWebFrameHandle>(id, 0, [](View& view) { return view.MainFrameHandle(); });
}

int WKE_CALL wkeIsMainFrame(wkeWebView id, wkeWebFrameHandle frame) {
  return Guarded(0, [&] {
    std::string frameId;
    View* view = FrameView(id, frame, frameId);
    // The 0 has two meanings: the frame is not the main one, or the handle does not lead to a live
    // frame of this view.
    return view && view->IsMainFrame(frameId) ? 1 : 0;
  });
}

int WKE_CALL wkeIsWebRemoteFrame(wkeWebView id, wkeWebFrameHandle frame) {
  return Guarded(0, [&] {
    std::string frameId;
    View* view = FrameView(id, frame, frameId);
    return view && view->IsRemoteFrame(frameId) ? 1 : 0;
  });
}

const char* WKE_CALL wkeGetFrameUrl(wkeWebView id, wkeWebFrameHandle frame) {
  return Guarded<const char*>(nullptr, [&]() -> const char* {
    std::string frameId;
    View* view = FrameView(id, frame, frameId);
    return view ? KeepText(view->FrameUrl(frameId)) : nullptr;
  });
}

void WKE_CALL wkeWebFrameGetMainWorldScriptContext(wkeWebView id, wkeWebFrameHandle frame, wkeScriptContext* context) {
  GuardedVoid([&] {
    if (!context) return;
    *context = 0;
    // The output is already 0 at this point, so a failed lookup leaves 0 there and not the
    // caller's old value.
    std::string frameId;
    if (View* view = FrameView(id, frame, frameId)) *context = view->ExecState(frame);
  });
}

void WKE_CALL wkeInsertCSSByFrame(wkeWebView id, wkeWebFrameHandle frame, const char* css) {
  GuardedVoid([&] {
    std::string frameId;
    View* view = FrameView(id, frame, frameId);
    if (!view || !css) return;
    // Dumping the text as JSON gives a quoted script literal with quotes, backslashes and line
    // breaks escaped: a{content:"x"} becomes "a{content:\"x\"}". Pasted in raw, the first quote or
    // line break could break the script. Invalid UTF-8 is replaced, where the default handler
    // would throw.
    const std::string literal = Json(std::string(css)).dump(-1, ' ', false, Json::error_handler_t::replace);
    // The style goes into the root element when the document has no head. Repeated calls add
    // further style elements and do not replace earlier ones. The answer is not checked, so a
    // failure goes unreported.
    view->RunFunctionBody("var s=document.createElement('style');s.textContent=" + literal +
                              ";(document.head||document.documentElement).appendChild(s);return ''",
                          view->IsMainFrame(frameId) ? 0 : frame, kCommandTimeout);
  });
}
