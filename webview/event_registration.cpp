// Registering the program's routines for engine events, and removing them.
#include "webview/engine_library.h"
#include "webview/event_thunk.h"
#include "webview/redirect_page.h"
#include "webview/text_conversions.h"
#include "webview/view_keys.h"
#include "webview/webview_host.h"

namespace webview {

// Keeps a new adapter under `key`, lets `engineCall` hand the trampoline and
// the adapter to the engine, and only then frees the adapter of the previous
// registration. Every engine call first runs the events queued so far, which
// the engine still hands to the routine it knows: until it has been told of
// the new one, the old adapter must stay alive.
template <typename Callback, typename EngineCall>
void WebViewHost::RegisterRoutine(const char* key, Callback routine, void* userValue, EngineCall engineCall) {
  using Trampoline = EventTrampoline<Callback>;
  // Each key holds one adapter, so the old address has to be read before SetKey overwrites it. It
  // is null on a first registration.
  void* const previous = Key(key);
  // A null routine means removal, in the same order as a replacement: the engine is told, the key
  // is emptied, and the adapter is freed last. The engine call is made even if nothing was
  // registered.
  if (!routine) {
    engineCall(nullptr, nullptr);
    SetKey(key, nullptr);
    EventThunk::Release(previous);
    return;
  }
  // The routine is stored under a neutral function pointer type. Only the trampoline of the same
  // Callback type may cast it back, which is why both come from one template argument.
  EventThunk* thunk = EventThunk::Make(reinterpret_cast<void (*)()>(routine), userValue, Trampoline::kValueCount);
  SetKey(key, thunk);
  // SetKey reports no failure, so reading the key back is the test. If the lookup export is
  // missing, it answers null, which never equals the new adapter, and engineCall is then skipped.
  if (Key(key) != thunk) {
    // No view (or no engine) to keep it: the engine could not call it either.
    EventThunk::Release(thunk);
    return;
  }
  engineCall(&Trampoline::Call, thunk);
  // Release accepts null, so a first registration needs no case of its own.
  EventThunk::Release(previous);
}

namespace {

// The engine registration of every key, in the order they are removed. The
// devtools routine is called at once and not kept; a favicon answer may
// still be on its way, and the engine drops it once asked with no routine.
struct Registration {
  const char* key;
  // Null where the engine keeps no routine that would have to be taken back.
  void (*forget)(wkeWebView view);
};

// Every key passed to RegisterRoutine needs a row here, with the engine function that registered
// it. A key left out would keep its adapter allocated after the view is gone, and a wrong function
// would leave the engine holding a freed adapter.
const Registration kRegistrations[] = {
    {keys::kOnTitleChange, [](wkeWebView v) { node::wkeOnTitleChanged(v, nullptr, nullptr); }},
    {keys::kOnUrlChange, [](wkeWebView v) { node::wkeOnURLChanged(v, nullptr, nullptr); }},
    {keys::kOnUrlChange2, [](wkeWebView v) { node::wkeOnURLChanged2(v, nullptr, nullptr); }},
    {keys::kOnAlertBox, [](wkeWebView v) { node::wkeOnAlertBox(v, nullptr, nullptr); }},
    {keys::kOnConfirmBox, [](wkeWebView v) { node::wkeOnConfirmBox(v, nullptr, nullptr); }},
    {keys::kOnPromptBox, [](wkeWebView v) { node::wkeOnPromptBox(v, nullptr, nullptr); }},
    {keys::kOnNavigation, [](wkeWebView v) { node::wkeOnNavigation(v, nullptr, nullptr); }},
    {keys::kOnCreateView, [](wkeWebView v) { node::wkeOnCreateView(v, nullptr, nullptr); }},
    {keys::kOnDocumentReady, [](wkeWebView v) { node::wkeOnDocumentReady(v, nullptr, nullptr); }},
    {keys::kOnDocumentReady2, [](wkeWebView v) { node::wkeOnDocumentReady2(v, nullptr, nullptr); }},
    {keys::kOnLoadingFinish, [](wkeWebView v) { node::wkeOnLoadingFinish(v, nullptr, nullptr); }},
    {keys::kOnDownload, [](wkeWebView v) { node::wkeOnDownload(v, nullptr, nullptr); }},
    {keys::kOnDownloadSaved, [](wkeWebView v) { node::wkeOnDownloadSaved(v, nullptr, nullptr); }},
    {keys::kOnConsole, [](wkeWebView v) { node::wkeOnConsole(v, nullptr, nullptr); }},
    {keys::kOnLoadUrlBegin, [](wkeWebView v) { node::wkeOnLoadUrlBegin(v, nullptr, nullptr); }},
    {keys::kOnLoadUrlEnd, [](wkeWebView v) { node::wkeOnLoadUrlEnd(v, nullptr, nullptr); }},
    {keys::kOnPaintUpdate, [](wkeWebView v) { node::wkeOnPaintUpdated(v, nullptr, nullptr); }},
    {keys::kOnDidCreateScriptContext, [](wkeWebView v) { node::wkeOnDidCreateScriptContext(v, nullptr, nullptr); }},
    {keys::kOnWillReleaseScriptContext, [](wkeWebView v) { node::wkeOnWillReleaseScriptContext(v, nullptr, nullptr); }},
    {keys::kOnResponse, [](wkeWebView v) { node::wkeNetOnResponse(v, nullptr, nullptr); }},
    {keys::kOnMouseOverUrlChanged, [](wkeWebView v) { node::wkeOnMouseOverUrlChanged(v, nullptr, nullptr); }},
    {keys::kOnWillMediaLoad, [](wkeWebView v) { node::wkeOnWillMediaLoad(v, nullptr, nullptr); }},
    {keys::kOnShowDevtools, nullptr},
    {keys::kOnNetGetFavicon, [](wkeWebView v) { node::wkeNetGetFavicon(v, nullptr, nullptr); }},
};

}  // namespace

// Must run while view_ still names a live view, since the adapters are found only through that
// view's keys. DestroyView therefore calls it before wkeDestroyWebView. The paint routine that
// CreateView registers is removed here too.
void WebViewHost::ClearEventHandlers() {
  for (const Registration& registration : kRegistrations) {
    void* thunk = Key(registration.key);
    // Events that were never registered cost no engine call.
    if (!thunk) continue;
    // The engine lets go of the adapter before it is freed.
    if (registration.forget) registration.forget(view_);
    EventThunk::Release(thunk);
    // With the key emptied, a second pass skips it and a later registration does not free the same
    // adapter again.
    SetKey(registration.key, nullptr);
  }
}

// Each registration: its key and its engine function; the routine's type
// gives the number of values it receives.
#define WEBVIEW_REGISTRATION(operation, Callback, key, engineFunction)                                                 \
  void WebViewHost::operation(Callback routine, void* userValue) {                                                     \
    RegisterRoutine(key, routine, userValue,                                                                           \
                    [this](Callback trampoline, void* adapter) { node::engineFunction(view_, trampoline, adapter); }); \
  }

// OnTitleChanged(routine, value), for example, stores an adapter under keys::kOnTitleChange and
// then calls node::wkeOnTitleChanged with view_, the trampoline for wkeTitleChangedCallback and
// that adapter. Registering again replaces the routine, so there is one per event and view; a null
// routine removes it. A Callback that doesn't fit the engine function fails to compile.
WEBVIEW_REGISTRATION(OnTitleChanged, wkeTitleChangedCallback, keys::kOnTitleChange, wkeOnTitleChanged)
WEBVIEW_REGISTRATION(OnUrlChanged, wkeURLChangedCallback, keys::kOnUrlChange, wkeOnURLChanged)
WEBVIEW_REGISTRATION(OnUrlChanged2, wkeURLChangedCallback2, keys::kOnUrlChange2, wkeOnURLChanged2)
WEBVIEW_REGISTRATION(OnAlertBox, wkeAlertBoxCallback, keys::kOnAlertBox, wkeOnAlertBox)
WEBVIEW_REGISTRATION(OnConfirmBox, wkeConfirmBoxCallback, keys::kOnConfirmBox, wkeOnConfirmBox)
WEBVIEW_REGISTRATION(OnPromptBox, wkePromptBoxCallback, keys::kOnPromptBox, wkeOnPromptBox)
WEBVIEW_REGISTRATION(OnNavigation, wkeNavigationCallback, keys::kOnNavigation, wkeOnNavigation)
WEBVIEW_REGISTRATION(OnCreateView, wkeCreateViewCallback, keys::kOnCreateView, wkeOnCreateView)
WEBVIEW_REGISTRATION(OnDocumentReady, wkeDocumentReadyCallback, keys::kOnDocumentReady, wkeOnDocumentReady)
WEBVIEW_REGISTRATION(OnDocumentReady2, wkeDocumentReady2Callback, keys::kOnDocumentReady2, wkeOnDocumentReady2)
WEBVIEW_REGISTRATION(OnLoadingFinish, wkeLoadingFinishCallback, keys::kOnLoadingFinish, wkeOnLoadingFinish)
WEBVIEW_REGISTRATION(OnDownload, wkeDownloadCallback, keys::kOnDownload, wkeOnDownload)
WEBVIEW_REGISTRATION(OnDownloadSaved, wkeDownloadSavedCallback, keys::kOnDownloadSaved, wkeOnDownloadSaved)
WEBVIEW_REGISTRATION(OnConsole, wkeConsoleCallback, keys::kOnConsole, wkeOnConsole)
WEBVIEW_REGISTRATION(OnLoadUrlBegin, wkeLoadUrlBeginCallback, keys::kOnLoadUrlBegin, wkeOnLoadUrlBegin)
WEBVIEW_REGISTRATION(OnLoadUrlEnd, wkeLoadUrlEndCallback, keys::kOnLoadUrlEnd, wkeOnLoadUrlEnd)
WEBVIEW_REGISTRATION(OnDidCreateScriptContext, wkeDidCreateScriptContextCallback, keys::kOnDidCreateScriptContext,
                     wkeOnDidCreateScriptContext)
WEBVIEW_REGISTRATION(OnWillReleaseScriptContext, wkeWillReleaseScriptContextCallback, keys::kOnWillReleaseScriptContext,
                     wkeOnWillReleaseScriptContext)
WEBVIEW_REGISTRATION(OnNetResponse, wkeNetResponseCallback, keys::kOnResponse, wkeNetOnResponse)
WEBVIEW_REGISTRATION(OnMouseOverUrlChanged, wkeMouseOverUrlChangedCallback, keys::kOnMouseOverUrlChanged,
                     wkeOnMouseOverUrlChanged)
WEBVIEW_REGISTRATION(OnWillMediaLoad, wkeWillMediaLoadCallback, keys::kOnWillMediaLoad, wkeOnWillMediaLoad)
#undef WEBVIEW_REGISTRATION

// The routine counts fixed by the engine's callback types.
static_assert(EventTrampoline<wkeTitleChangedCallback>::kValueCount == 3);
// The view and the user value account for two of each count, so 4 here means two values from the
// event itself, one more than the title routine gets.
static_assert(EventTrampoline<wkeURLChangedCallback2>::kValueCount == 4);
static_assert(EventTrampoline<wkePromptBoxCallback>::kValueCount == 5);
static_assert(EventTrampoline<wkeCreateViewCallback>::kValueCount == 5);
// No event values at all: the routine gets just the view and its user value.
static_assert(EventTrampoline<wkeDocumentReadyCallback>::kValueCount == 2);
static_assert(EventTrampoline<wkeLoadingFinishCallback>::kValueCount == 5);
static_assert(EventTrampoline<wkeConsoleCallback>::kValueCount == 7);
static_assert(EventTrampoline<wkeLoadUrlEndCallback>::kValueCount == 6);
static_assert(EventTrampoline<wkeDidCreateScriptContextCallback>::kValueCount == 6);
static_assert(EventTrampoline<wkeWillReleaseScriptContextCallback>::kValueCount == 5);
static_assert(EventTrampoline<wkeWillMediaLoadCallback>::kValueCount == 4);
// Matches PresentPaintUpdate below the registration: view, window as user value, DC, x, y, width
// and height make 7.
static_assert(EventTrampoline<wkePaintUpdatedCallback>::kValueCount == 7);
static_assert(EventTrampoline<wkeOnShowDevtoolsCallback>::kValueCount == 2);
static_assert(EventTrampoline<wkeOnNetGetFaviconCallback>::kValueCount == 4);
static_assert(EventTrampoline<wkeDownloadSavedCallback>::kValueCount == 4);

// The window travels as the user value and comes back as PresentPaintUpdate's param. Using the
// common path means the adapter is freed with the others and an exception in painting stops at the
// trampoline. CreateView calls this after setting view_, which the lambda reads.
void WebViewHost::RegisterPaintUpdate(HWND window) {
  RegisterRoutine(keys::kOnPaintUpdate, &PresentPaintUpdate, window,
                  [this](wkePaintUpdatedCallback trampoline, void* adapter) {
                    node::wkeOnPaintUpdated(view_, trampoline, adapter);
                  });
}

// The engine call is also what opens the devtools, so a null routine still reaches wkeShowDevtools
// with the path, only without a callback. A given routine's adapter stays under its key until the
// next call or ClearEventHandlers.
void WebViewHost::ShowDevtoolsW(wkeOnShowDevtoolsCallback routine, const Bytes& path, void* userValue) {
  // RegisterRoutine runs the lambda before it returns, so capturing this local by reference is
  // sound.
  const WideArgument widePath(path);
  RegisterRoutine(keys::kOnShowDevtools, routine, userValue, [&](wkeOnShowDevtoolsCallback trampoline, void* adapter) {
    node::wkeShowDevtools(view_, widePath.get(), trampoline, adapter);
  });
}

void WebViewHost::ShowDevtools(wkeOnShowDevtoolsCallback routine, const std::string& path, void* userValue) {
  ShowDevtoolsW(routine, TextToWide(path), userValue);
}

// Returns the engine's immediate answer to the request; the icon is delivered through the routine.
// The result stays 0 when the adapter could not be stored, because the request is then never made.
int WebViewHost::GetFavicon(wkeOnNetGetFaviconCallback routine, void* userValue) {
  int answer = 0;
  RegisterRoutine(keys::kOnNetGetFavicon, routine, userValue,
                  [&](wkeOnNetGetFaviconCallback trampoline, void* adapter) {
                    answer = node::wkeNetGetFavicon(view_, trampoline, adapter);
                  });
  return answer;
}

void WebViewHost::NoOpRegister(void*, void*, bool) {}

void WebViewHost::SetDownloadFolder(const std::string& folder) {
  const std::wstring wide = TextToWideString(folder);
  // An empty folder is passed as null, not as an empty string. The call takes no view, so the
  // setting is not tied to this one.
  node::wkeSetDownloadFolder(folder.empty() ? nullptr : wide.c_str());
}

// The length is passed explicitly, so zero bytes inside the data do not end it: the three bytes
// 'a', 0, 'b' are handed over with length 3.
void WebViewHost::NetSetData(wkeNetJob job, const std::string& data) {
  node::wkeNetSetData(job, data.data(), static_cast<int>(data.size()));
}

// Answers the job with the page RedirectPage builds for the URL, instead of changing the job's own
// address. The temporary string lives until NetSetData returns.
void WebViewHost::NetRedirect(wkeNetJob job, const std::string& url) { NetSetData(job, RedirectPage(url)); }

void WebViewHost::NetSetMimeType(wkeNetJob job, const std::string& mimeType) {
  // No length goes along here, so the type ends at its first zero byte.
  node::wkeNetSetMIMEType(job, mimeType.c_str());
}

}  // namespace webview
