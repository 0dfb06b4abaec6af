// Exports: engine lifetime, views, per-view values and engine strings.
#include <cstring>

#include "engine/exports/export_guard.h"
#include "engine/process/browser_launch.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"

using namespace engine;

namespace engine {

const char* KeepText(std::string text) {
  // One buffer per thread, so threads do not overwrite each other's answers. A second call on the
  // same thread replaces the text, so a caller must copy the first result before asking for
  // another.
  static thread_local std::string kept;
  kept = std::move(text);
  return kept.c_str();
}

const wchar_t* KeepWide(std::u16string text) {
  // Separate from KeepText's buffer: a narrow and a wide answer can be held at the same time.
  static thread_local std::u16string kept;
  kept = std::move(text);
  return reinterpret_cast<const wchar_t*>(kept.c_str());
}

}  // namespace engine

namespace {

EngineStrings& Strings() { return ProcessStrings(); }

// The length counts UTF-16 units and needs no terminator, so embedded null characters are kept.
// The cast relies on wchar_t being 16 bits wide, as on Windows.
std::u16string FromWide(const wchar_t* text, size_t length) {
  if (!text) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace

int WKE_CALL wkeIsInitialize(void) { return Engine::Get() != nullptr; }

void WKE_CALL wkeInitialize(void) {
  GuardedVoid([] {
    std::string error;
    // The export returns nothing, so the reason for a failed start goes to the debugger output
    // only.
    if (!Engine::Start(error)) OutputDebugStringA(("node.dll: " + error + "\n").c_str());
  });
}

void WKE_CALL wkeFinalize(void) {
  GuardedVoid([] {
    // A browser started ahead and never taken is ended as any other: through
    // the protocol, which is the one way to end it everywhere.
    if (!Engine::Get() && BrowserLaunchedAhead()) {
      std::string error;
      // The engine is started just to take over that browser, so that Stop can end it. The error
      // is dropped, as Stop is called either way.
      Engine::Start(error);
    }
    Engine::Stop();
  });
}

void WKE_CALL wkeStartBrowserAhead(void) {
  GuardedVoid([] {
    if (!Engine::Get()) LaunchBrowserAhead();
  });
}

wkeWebView WKE_CALL wkeCreateWebView(void) {
  return Guarded<wkeWebView>(0, [] {
    Engine* engine = Engine::Get();
    // Without a running engine the answer is 0, the same as after a failure inside CreateView.
    return engine ? engine->CreateView() : 0;
  });
}

void WKE_CALL wkeDestroyWebView(wkeWebView view) {
  GuardedVoid([view] {
    if (Engine* engine = Engine::Get()) engine->DestroyView(view);
  });
}

void WKE_CALL wkeSetHandle(wkeWebView id, HWND window) {
  GuardedVoid([&] {
    if (View* view = ViewOf(id)) view->host = window;
  });
}

HWND WKE_CALL wkeGetHostHWND(wkeWebView id) {
  return Guarded<HWND>(nullptr, [&]() -> HWND {
    View* view = ViewOf(id);
    return view ? view->host : nullptr;
  });
}

void WKE_CALL wkeSetUserKeyValue(wkeWebView id, const char* key, void* value) {
  GuardedVoid([&] {
    // The pointer is stored as it is and nothing here frees it, so the program keeps ownership.
    // Setting a key again replaces its pointer without releasing the old one.
    if (View* view = ViewOf(id); view && key) view->userValues[key] = value;
  });
}

void* WKE_CALL wkeGetUserKeyValue(wkeWebView id, const char* key) {
  return Guarded<void*>(nullptr, [&]() -> void* {
    View* view = ViewOf(id);
    if (!view || !key) return nullptr;
    const auto it = view->userValues.find(key);
    // A stored null and a missing key read the same.
    return it == view->userValues.end() ? nullptr : it->second;
  });
}

void WKE_CALL wkeSetName(wkeWebView id, const char* name) {
  GuardedVoid([&] {
    // A null name is stored as empty, so wkeGetName then returns an empty text; its null is left
    // for an unknown handle or a failure.
    if (View* view = ViewOf(id)) view->name = name ? name : "";
  });
}

const char* WKE_CALL wkeGetName(wkeWebView id) {
  return Guarded<const char*>(nullptr, [&]() -> const char* {
    View* view = ViewOf(id);
    // KeepText receives a copy, so renaming the view later does not change a text already handed
    // out.
    return view ? KeepText(view->name) : nullptr;
  });
}

wkeString WKE_CALL wkeCreateStringW(const wchar_t* text, size_t length) {
  // A null text makes an empty string whatever length says, so the length is never used to read
  // from null.
  return Guarded<wkeString>(0, [&]() -> wkeString { return Strings().Create(FromWide(text, text ? length : 0)); });
}

void WKE_CALL wkeSetStringW(wkeString string, const wchar_t* text, size_t length) {
  GuardedVoid([&] { Strings().Set(string, FromWide(text, text ? length : 0)); });
}

const wchar_t* WKE_CALL wkeGetStringW(wkeString string) {
  // No KeepWide copy is made: the caller gets the string store's own pointer, unlike the result of
  // wkeGetName.
  return Guarded<const wchar_t*>(
      nullptr, [&]() -> const wchar_t* { return reinterpret_cast<const wchar_t*>(Strings().Utf16(string)); });
}

const char* WKE_CALL wkeGetString(wkeString string) {
  return Guarded<const char*>(nullptr, [&]() -> const char* { return Strings().Utf8(string); });
}

void WKE_CALL wkeDeleteString(wkeString string) {
  GuardedVoid([&] { Strings().Delete(string); });
}
