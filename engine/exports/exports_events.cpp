// Exports: event registrations and network jobs. A registration replaces
// the view's earlier routine for the event; a null routine removes it.
// Routines run on the UI thread, from the engine's waits or the program's
// message loop.
//
// wkeOnLoadUrlBegin: what the routine did to the job decides (its own body,
// changed headers, a hook); a true answer (low byte non-zero) for a request
// it gave no body blocks that request, a false one lets it go on.
// wkeNetOnResponse: the routine's answer is not used.
// wkeOnNavigation: a false answer (low byte 0) cancels the navigation.
// wkeOnCreateView: the page's new window loads in the view whose handle the
// routine returns; 0 refuses it. With new-window navigation off, or without
// a routine, it loads in the view itself.
#include "base/ascii_text.h"
#include "base/base64.h"
#include "engine/exports/export_guard.h"
#include "engine/network/network_jobs.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"
#include "engine/view/routine_call.h"

using namespace engine;

namespace {

template <typename F>
void Register(wkeWebView id, Routine<F> ViewRoutines::*member, F routine, void* param,
              const char* where = __builtin_FUNCTION()) {
  WithView(
      id,
      [&](View& view) {
        const bool needed = view.routines.NeedRequests();
        (view.routines.*member).Set(routine, param);
        if (view.routines.NeedRequests() != needed) view.UpdateFetch();
      },
      where);
}

}  // namespace

#define KELO_REGISTRATION(name, type, member) \
  void WKE_CALL name(wkeWebView id, type routine, void* param) { Register(id, &ViewRoutines::member, routine, param); }

KELO_REGISTRATION(wkeOnTitleChanged, wkeTitleChangedCallback, title)
KELO_REGISTRATION(wkeOnURLChanged, wkeURLChangedCallback, url)
KELO_REGISTRATION(wkeOnURLChanged2, wkeURLChangedCallback2, url2)
KELO_REGISTRATION(wkeOnAlertBox, wkeAlertBoxCallback, alert)
KELO_REGISTRATION(wkeOnConfirmBox, wkeConfirmBoxCallback, confirm)
KELO_REGISTRATION(wkeOnPromptBox, wkePromptBoxCallback, prompt)
KELO_REGISTRATION(wkeOnNavigation, wkeNavigationCallback, navigation)
KELO_REGISTRATION(wkeOnCreateView, wkeCreateViewCallback, createView)
KELO_REGISTRATION(wkeOnDocumentReady, wkeDocumentReadyCallback, documentReady)
KELO_REGISTRATION(wkeOnDocumentReady2, wkeDocumentReady2Callback, documentReady2)
KELO_REGISTRATION(wkeOnLoadingFinish, wkeLoadingFinishCallback, loadingFinish)
KELO_REGISTRATION(wkeOnDownload, wkeDownloadCallback, download)
KELO_REGISTRATION(wkeOnDownloadSaved, wkeDownloadSavedCallback, downloadSaved)
KELO_REGISTRATION(wkeOnConsole, wkeConsoleCallback, console)
KELO_REGISTRATION(wkeOnLoadUrlBegin, wkeLoadUrlBeginCallback, loadUrlBegin)
KELO_REGISTRATION(wkeOnLoadUrlEnd, wkeLoadUrlEndCallback, loadUrlEnd)
KELO_REGISTRATION(wkeOnDidCreateScriptContext, wkeDidCreateScriptContextCallback, didCreateScriptContext)
KELO_REGISTRATION(wkeOnWillReleaseScriptContext, wkeWillReleaseScriptContextCallback, willReleaseScriptContext)
KELO_REGISTRATION(wkeNetOnResponse, wkeNetResponseCallback, response)
KELO_REGISTRATION(wkeOnMouseOverUrlChanged, wkeMouseOverUrlChangedCallback, mouseOverUrl)
KELO_REGISTRATION(wkeOnWillMediaLoad, wkeWillMediaLoadCallback, willMediaLoad)
#undef KELO_REGISTRATION

// Opens the view's DevTools window (or brings it to the front) and then
// calls the routine once, on this thread, with the view and its value. The
// routine is not kept.
void WKE_CALL wkeShowDevtools(wkeWebView id, const wchar_t* path, wkeOnShowDevtoolsCallback routine, void* param) {
  GuardedVoid([&] {
    Engine* engine = Engine::Get();
    if (!ViewOf(id) || !engine->ShowDevtools(id, path ? WideToUtf8(path) : std::string())) return;
    if (routine) CallRoutine(*engine, id, [&] { routine(id, param); });
  });
}

// The page's icon (its link rel=icon, else /favicon.ico) is fetched by the
// page; the routine is called later with its address and bytes (none when
// it could not be had). The answer is 1 when the fetch started.
int WKE_CALL wkeNetGetFavicon(wkeWebView id, wkeOnNetGetFaviconCallback routine, void* param) {
  return FromView(id, 0, [&](View& view) -> int {
    view.routines.favicon.Set(routine, param);
    if (!routine) return 0;
    static const char kFetchIcon[] =
        "(async function(){var l=document.querySelector('link[rel~=\"icon\"]');"
        "var u=l?l.href:new URL('/favicon.ico',location.href).href;"
        "try{var r=await fetch(u);if(!r.ok)return {url:u,data:''};var b=new Uint8Array(await r.arrayBuffer());"
        "var s='';for(var i=0;i<b.length;i++)s+=String.fromCharCode(b[i]);return {url:u,data:btoa(s)}}"
        "catch(e){return {url:u,data:''}}})()";
    const std::uint32_t viewId = view.Id();
    Engine::Get()->Send(
        cdp::kRuntimeEvaluate, {{"expression", kFetchIcon}, {"awaitPromise", true}, {"returnByValue", true}},
        view.SessionId(), [viewId](CdpResult&& result) {
          Engine* engine = Engine::Get();
          View* owner = engine ? engine->FindView(viewId) : nullptr;
          if (!owner || !owner->routines.favicon) return;
          const auto callback = owner->routines.favicon;
          const Json value =
              result.ok ? result.value.value("result", Json::object()).value("value", Json::object()) : Json::object();
          const std::string url = value.is_object() ? value.value("url", std::string()) : std::string();
          std::string bytes;
          if (value.is_object()) base::Base64Decode(value.value("data", std::string()), bytes);
          wkeMemBuf buffer{0, bytes.empty() ? nullptr : bytes.data(), bytes.size()};
          CallRoutine(*engine, viewId, [&] { callback.fn(viewId, callback.param, url.c_str(), &buffer); });
        });
    return 1;
  });
}

void WKE_CALL wkeNetSetData(wkeNetJob id, const void* buf, int len) {
  GuardedVoid([&] {
    NetJob* job = FindJob(id);
    if (!job) return;
    job->dataSet = true;
    job->data = buf && len > 0 ? std::string(static_cast<const char*>(buf), static_cast<size_t>(len)) : std::string();
  });
}

void WKE_CALL wkeNetSetMIMEType(wkeNetJob id, const char* type) {
  GuardedVoid([&] {
    if (NetJob* job = FindJob(id)) job->mime = type ? type : "";
  });
}

void WKE_CALL wkeNetGetMIMEType(wkeNetJob id, wkeString mime) {
  GuardedVoid([&] {
    if (NetJob* job = FindJob(id)) ProcessStrings().Set(mime, Utf8ToUtf16(job->mime));
  });
}

void WKE_CALL wkeNetHookRequest(wkeNetJob id) {
  GuardedVoid([&] {
    if (NetJob* job = FindJob(id); job && !job->responseStage) job->hooked = true;
  });
}

void WKE_CALL wkeNetSetHTTPHeaderField(wkeNetJob id, const wchar_t* key, const wchar_t* value, int response) {
  GuardedVoid([&] {
    NetJob* job = FindJob(id);
    if (!job || !key || !*key) return;
    auto& headers = (response & 0xFF) ? job->setResponseHeaders : job->setRequestHeaders;
    const std::string name = WideToUtf8(key);
    for (auto it = headers.begin(); it != headers.end();)
      it = base::EqualNoCase(it->first, name) ? headers.erase(it) : std::next(it);
    headers.emplace_back(name, value ? WideToUtf8(value) : std::string());
  });
}

int WKE_CALL wkeNetGetRequestMethod(wkeNetJob id) {
  return Guarded(0, [&]() -> int {
    const NetJob* job = FindJob(id);
    if (!job) return kWkeRequestTypeInvalidation;
    if (job->method == "GET") return kWkeRequestTypeGet;
    if (job->method == "POST") return kWkeRequestTypePost;
    if (job->method == "PUT") return kWkeRequestTypePut;
    return kWkeRequestTypeInvalidation;
  });
}
