// Exports: loading, history and page information.
#include "engine/exports/export_guard.h"
#include "engine/process/browser_process.h"
#include "engine/support/text_utf.h"

using namespace engine;

namespace {

// Passes navigation, history, load status and page size calls on to the view behind a handle. The
// exports hand a lambda to WithView, or to FromView along with a fallback result such as 0 or
// nullptr. Wide input goes through Utf8Of, which turns null into an empty string, so the view
// receives UTF-8 text and not a null pointer. Text results go through KeepText or KeepWide,
// because the strings built in the lambdas end with them. Status queries read what the view has
// recorded, while wkeGetSource has to run a script in the page.
std::string Utf8Of(const wchar_t* text) { return text ? WideToUtf8(text) : std::string(); }

}  // namespace

void WKE_CALL wkeLoadURLW(wkeWebView id, const wchar_t* url) {
  WithView(id, [&](View& view) { view.Navigate(Utf8Of(url)); });
}

void WKE_CALL wkeLoadW(wkeWebView id, const wchar_t* url) {
  WithView(id, [&](View& view) { view.Navigate(Utf8Of(url)); });
}

void WKE_CALL wkeLoadHTMLW(wkeWebView id, const wchar_t* html) {
  WithView(id, [&](View& view) { view.LoadHtml(Utf8Of(html)); });
}

void WKE_CALL wkeLoadHtmlWithBaseUrl(wkeWebView id, const char* html, const char* baseUrl) {
  WithView(id, [&](View& view) {
    const std::string base = baseUrl ? baseUrl : "";
    // A null baseUrl and an empty one act alike: both take the plain LoadHtml path. Null html
    // becomes an empty string on either path.
    if (base.empty())
      view.LoadHtml(html ? html : "");
    else
      view.LoadHtmlWithBaseUrl(html ? html : "", base);
  });
}

void WKE_CALL wkeLoadFileW(wkeWebView id, const wchar_t* path) {
  WithView(id, [&](View& view) { view.Navigate(BrowserFileUrl(Utf8Of(path))); });
}

void WKE_CALL wkePostURLW(wkeWebView id, const wchar_t* url, const char* postData, int postLen) {
  WithView(id, [&](View& view) {
    // postLen sets the size, so the body may contain zero bytes and need not be terminated:
    // "a=1&b=2" with postLen 3 posts "a=1". The sign test must come before the cast, since -1 as
    // size_t would be a huge length. A null pointer or a length of 0 or less posts an empty body.
    view.PostUrl(Utf8Of(url), postData && postLen > 0 ? std::string(postData, static_cast<size_t>(postLen)) : "");
  });
}

const char* WKE_CALL wkeGetURL(wkeWebView id) {
  return FromView<const char*>(id, nullptr, [](View& view) { return KeepText(view.Url()); });
}

const wchar_t* WKE_CALL wkeGetTitleW(wkeWebView id) {
  return FromView<const wchar_t*>(id, nullptr, [](View& view) -> const wchar_t* {
    std::string title;
    // A false return from Title becomes nullptr, not an empty string.
    return view.Title(title) ? KeepWide(Utf8ToUtf16(title)) : nullptr;
  });
}

const char* WKE_CALL wkeGetSource(wkeWebView id) {
  return FromView<const char*>(id, nullptr, [](View& view) -> const char* {
    // outerHTML leaves out the doctype, so the script puts it in front by name: an HTML page
    // starts with "<!DOCTYPE html>" and a line break. The text is the document as it stands now,
    // with changes made by scripts, not the bytes that were loaded.
    const View::ScriptAnswer source = view.RunFunctionBody(
        "var d=document,t=d.doctype;"
        "return (t?'<!DOCTYPE '+t.name+'>\\n':'')+(d.documentElement?d.documentElement.outerHTML:'')",
        0, kCommandTimeout);
    return source.ok ? KeepText(source.text) : nullptr;
  });
}

int WKE_CALL wkeIsLoading(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Load().loading ? 1 : 0; });
}

int WKE_CALL wkeIsLoadingSucceeded(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Load().succeeded ? 1 : 0; });
}

int WKE_CALL wkeIsLoadingFailed(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Load().failed ? 1 : 0; });
}

int WKE_CALL wkeIsLoadingCompleted(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Load().completed ? 1 : 0; });
}

// Why the last load failed, as the loading-finished routine was told
// ("net::ERR_CONNECTION_REFUSED", ...); empty while it has not failed.
const char* WKE_CALL wkeGetLoadingFailReason(wkeWebView id) {
  return FromView<const char*>(id, nullptr, [](View& view) {
    return KeepText(view.Load().failed ? view.State().LoadOutcome().reason : std::string());
  });
}

int WKE_CALL wkeIsDocumentReady(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Load().documentReady ? 1 : 0; });
}

void WKE_CALL wkeStopLoading(wkeWebView id) {
  WithView(id, [](View& view) { view.StopLoading(); });
}

void WKE_CALL wkeReload(wkeWebView id) {
  WithView(id, [](View& view) { view.Reload(); });
}

int WKE_CALL wkeCanGoBack(wkeWebView id) {
  // Query and move share GoBy and differ in the second argument, true here and false in wkeGoBack.
  // Both must keep the same step, or the answer would be about a different history entry.
  return FromView(id, 0, [](View& view) { return view.GoBy(-1, true) ? 1 : 0; });
}

int WKE_CALL wkeGoBack(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.GoBy(-1, false) ? 1 : 0; });
}

int WKE_CALL wkeCanGoForward(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.GoBy(1, true) ? 1 : 0; });
}

int WKE_CALL wkeGoForward(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.GoBy(1, false) ? 1 : 0; });
}

void WKE_CALL wkeResize(wkeWebView id, int w, int h) {
  WithView(id, [&](View& view) { view.Resize(w, h); });
}

int WKE_CALL wkeGetWidth(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Width(); });
}

int WKE_CALL wkeGetHeight(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.Height(); });
}

int WKE_CALL wkeGetContentWidth(wkeWebView id) {
  return FromView(id, 0, [](View& view) {
    int w = 0, h = 0;
    // ContentSize fills both sizes at once and the unused one is dropped. A failed measurement
    // gives 0, the same as the fallback.
    return view.ContentSize(w, h) ? w : 0;
  });
}

int WKE_CALL wkeGetContentHeight(wkeWebView id) {
  return FromView(id, 0, [](View& view) {
    int w = 0, h = 0;
    return view.ContentSize(w, h) ? h : 0;
  });
}
