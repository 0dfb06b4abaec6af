// The engine's per-view operations with the program's text types. Each one
// reads the view, converts its arguments, makes the engine call and converts
// the answer; null texts from the engine become empty results.
#include <cstdint>
#include <cstring>

#include "webview/cookie_pieces.h"
#include "webview/engine_library.h"
#include "webview/proxy_record.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace webview {
namespace {

// The engine takes its flags as int; this keeps them to exactly 0 and 1.
int AsEngineBool(bool value) { return value ? 1 : 0; }

// Building a std::string from a null pointer is undefined, so null is handled first. The copy also
// frees callers from depending on how long the engine keeps its buffer.
std::string CopyText(const char* text) { return text ? std::string(text) : std::string(); }

// UTF-16 text with its terminator, as bytes.
Bytes CopyWideWithTerminator(const wchar_t* text) {
  if (!text) return {};
  // Three characters give (3 + 1) * 2 = 8 bytes. Empty text gives 2 bytes and null gives none, so
  // the two stay distinguishable.
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  Bytes out(bytes);
  std::memcpy(out.data(), text, bytes);
  return out;
}

}  // namespace

std::string WebViewHost::GetSource() { return CopyText(node::wkeGetSource(view_)); }

// The value alone is converted to UTF-8; the name goes out as it stands. The converted temporary
// lives until the engine call has returned.
void WebViewHost::SetDebugConfig(const std::string& name, const std::string& value) {
  node::wkeSetDebugConfig(view_, name.c_str(), TextToUtf8(value).c_str());
}

// For values that are already in the engine's encoding; converting UTF-8 as if it were code page
// 936 would garble anything beyond ASCII.
void WebViewHost::SetDebugConfigRaw(const std::string& name, const std::string& value) {
  node::wkeSetDebugConfig(view_, name.c_str(), value.c_str());
}

void WebViewHost::SetNewWindowNavigationEnabled(bool enabled) {
  node::wkeSetNavigationToNewWindowEnable(view_, AsEngineBool(enabled));
}
void WebViewHost::SetMouseEnabled(bool enabled) { node::wkeSetMouseEnabled(view_, AsEngineBool(enabled)); }
void WebViewHost::SetTouchEnabled(bool enabled) { node::wkeSetTouchEnabled(view_, AsEngineBool(enabled)); }
void WebViewHost::SetPluginsEnabled(bool enabled) { node::wkeSetNpapiPluginsEnabled(view_, AsEngineBool(enabled)); }
void WebViewHost::SetHeadlessEnabled(bool enabled) { node::wkeSetHeadlessEnabled(view_, AsEngineBool(enabled)); }
void WebViewHost::SetDragEnabled(bool enabled) { node::wkeSetDragEnable(view_, AsEngineBool(enabled)); }
void WebViewHost::SetDragDropEnabled(bool enabled) { node::wkeSetDragDropEnable(view_, AsEngineBool(enabled)); }
void WebViewHost::SetMemoryCacheEnabled(bool enabled) { node::wkeSetMemoryCacheEnable(view_, AsEngineBool(enabled)); }

// The texts are converted to UTF-8 and laid out as a byte record, which is then copied over the
// engine's structure. The byte layout therefore has to match wkeProxy member by member.
void WebViewHost::SetProxy(int type, const std::string& host, int port, const std::string& userName,
                           const std::string& password) {
  // Stops the build when the structure's size changes, since the memcpy below would then copy too
  // much or too little. It does not notice members that merely change places.
  static_assert(sizeof(wkeProxy) == kProxyRecordSize);
  const ProxyRecord bytes = BuildProxyRecord(type, TextToUtf8(host), static_cast<std::uint32_t>(port),
                                             TextToUtf8(userName), TextToUtf8(password));
  wkeProxy record;
  // Copied and not cast, because the byte record need not be aligned like the structure. The
  // record is a local, so its address is good for the length of this call.
  std::memcpy(&record, bytes.data(), sizeof(record));
  node::wkeSetViewProxy(view_, &record);
}

// Neither GetName nor SetName converts, so a name with characters beyond ASCII is in the engine's
// encoding in both directions.
std::string WebViewHost::GetName() { return CopyText(node::wkeGetName(view_)); }
void WebViewHost::SetName(const std::string& name) { node::wkeSetName(view_, name.c_str()); }
void WebViewHost::SleepView() { node::wkeSleep(view_); }
void WebViewHost::WakeView() { node::wkeWake(view_); }
bool WebViewHost::IsViewAwake() { return EngineBool(node::wkeIsAwake(view_)); }

// This pattern returns below: the text form converts to UTF-16 bytes and calls the W form. Empty
// text arrives as an empty string, because its terminator is still there, but a failed conversion
// gives no bytes and the engine then gets a null address.
void WebViewHost::SetUserAgent(const std::string& userAgent) { SetUserAgentW(TextToWide(userAgent)); }
void WebViewHost::SetUserAgentW(const Bytes& userAgent) {
  // The WideArgument is a temporary that lives until the end of this statement, so the address
  // holds during the call. Keeping get() in a variable beyond that would leave it dangling.
  node::wkeSetUserAgentW(view_, WideArgument(userAgent).get());
}
// Not converted back to code page 936, so what SetUserAgent took as 936 text returns as UTF-8.
std::string WebViewHost::GetUserAgent() { return CopyText(node::wkeGetUserAgent(view_)); }

void WebViewHost::LoadW(const Bytes& urlOrHtml) { node::wkeLoadW(view_, WideArgument(urlOrHtml).get()); }
void WebViewHost::Load(const std::string& urlOrHtml) { LoadW(TextToWide(urlOrHtml)); }
void WebViewHost::LoadUrlW(const Bytes& url) { node::wkeLoadURLW(view_, WideArgument(url).get()); }
void WebViewHost::LoadUrl(const std::string& url) { LoadUrlW(TextToWide(url)); }
void WebViewHost::LoadHtmlW(const Bytes& html) { node::wkeLoadHTMLW(view_, WideArgument(html).get()); }
void WebViewHost::LoadHtml(const std::string& html) { LoadHtmlW(TextToWide(html)); }

// The engine call takes 8-bit text, so both arguments go out as UTF-8 and not as UTF-16 like the
// other loads.
void WebViewHost::LoadHtmlWithBaseUrl(const std::string& html, const std::string& baseUrl) {
  LoadHtmlWithBaseUrlRaw(TextToUtf8(html), TextToUtf8(baseUrl));
}
// Both texts are passed as C strings, so a NUL inside the HTML ends it there.
void WebViewHost::LoadHtmlWithBaseUrlRaw(const std::string& html, const std::string& baseUrl) {
  node::wkeLoadHtmlWithBaseUrl(view_, html.c_str(), baseUrl.c_str());
}

void WebViewHost::LoadFileW(const Bytes& path) { node::wkeLoadFileW(view_, WideArgument(path).get()); }
void WebViewHost::LoadFile(const std::string& path) { LoadFileW(TextToWide(path)); }

void WebViewHost::PostUrlW(const Bytes& url, const Bytes& postData) {
  // With no data the engine gets null and length 0, not the address of an empty buffer.
  const char* data = postData.empty() ? nullptr : reinterpret_cast<const char*>(postData.data());
  // The body is passed with its length and may therefore contain NUL bytes. The length is an int,
  // so the data has to stay below 2 GiB.
  node::wkePostURLW(view_, WideArgument(url).get(), data, static_cast<int>(postData.size()));
}
// Converts the address alone; the body is sent byte for byte, so the caller chooses its encoding.
void WebViewHost::PostUrl(const std::string& url, const Bytes& postData) { PostUrlW(TextToWide(url), postData); }

// Keeps the engine's own bytes. GetUrl converts the same address to code page 936, where
// characters that the page lacks are replaced, so this form is the one that loses nothing.
std::string WebViewHost::GetUrlRaw() { return CopyText(node::wkeGetURL(view_)); }
std::string WebViewHost::GetUrl() { return Utf8ToText(node::wkeGetURL(view_)); }
bool WebViewHost::IsLoading() { return EngineBool(node::wkeIsLoading(view_)); }
bool WebViewHost::IsLoadingSucceeded() { return EngineBool(node::wkeIsLoadingSucceeded(view_)); }
bool WebViewHost::IsLoadingFailed() { return EngineBool(node::wkeIsLoadingFailed(view_)); }
bool WebViewHost::IsLoadingCompleted() { return EngineBool(node::wkeIsLoadingCompleted(view_)); }
bool WebViewHost::IsDocumentReady() { return EngineBool(node::wkeIsDocumentReady(view_)); }
void WebViewHost::StopLoading() { node::wkeStopLoading(view_); }
void WebViewHost::Reload() { node::wkeReload(view_); }
// Both title forms start from the engine's UTF-16 title. For a title of three Chinese characters
// this one returns 6 bytes of code page 936 text, and GetTitleW returns 8 with the terminator.
std::string WebViewHost::GetTitle() { return WideToText(node::wkeGetTitleW(view_)); }
Bytes WebViewHost::GetTitleW() { return CopyWideWithTerminator(node::wkeGetTitleW(view_)); }
int WebViewHost::GetWidth() { return node::wkeGetWidth(view_); }
int WebViewHost::GetHeight() { return node::wkeGetHeight(view_); }
int WebViewHost::GetContentWidth() { return node::wkeGetContentWidth(view_); }
int WebViewHost::GetContentHeight() { return node::wkeGetContentHeight(view_); }
bool WebViewHost::CanGoBack() { return EngineBool(node::wkeCanGoBack(view_)); }
bool WebViewHost::GoBack() { return EngineBool(node::wkeGoBack(view_)); }
bool WebViewHost::CanGoForward() { return EngineBool(node::wkeCanGoForward(view_)); }
bool WebViewHost::GoForward() { return EngineBool(node::wkeGoForward(view_)); }

void WebViewHost::EditorSelectAll() { node::wkeEditorSelectAll(view_); }
void WebViewHost::EditorUnselect() { node::wkeEditorUnSelect(view_); }
void WebViewHost::EditorCopy() { node::wkeEditorCopy(view_); }
void WebViewHost::EditorCut() { node::wkeEditorCut(view_); }
void WebViewHost::EditorPaste() { node::wkeEditorPaste(view_); }
void WebViewHost::EditorDelete() { node::wkeEditorDelete(view_); }
void WebViewHost::EditorUndo() { node::wkeEditorUndo(view_); }
void WebViewHost::EditorRedo() { node::wkeEditorRedo(view_); }

// Read as UTF-8 and converted, whereas GetCookieW copies the engine's UTF-16 text with its
// terminator and loses no characters.
std::string WebViewHost::GetCookie() { return Utf8ToText(node::wkeGetCookie(view_)); }
Bytes WebViewHost::GetCookieW() { return CopyWideWithTerminator(node::wkeGetCookieW(view_)); }
// Passes both texts on unconverted, so anything beyond ASCII must already be in the engine's
// encoding.
void WebViewHost::SetCookieRaw(const std::string& url, const std::string& cookie) {
  node::wkeSetCookie(view_, url.c_str(), cookie.c_str());
}
void WebViewHost::SetCookieEnabled(bool enabled) { node::wkeSetCookieEnabled(view_, AsEngineBool(enabled)); }
bool WebViewHost::IsCookieEnabled() { return EngineBool(node::wkeIsCookieEnabled(view_)); }
// The three storage paths, this one, the full jar path and the local storage path, reach the
// engine as UTF-16, so folder names do not depend on the system's code page.
void WebViewHost::SetCookieJarPathW(const Bytes& folder) {
  node::wkeSetCookieJarPath(view_, WideArgument(folder).get());
}
void WebViewHost::SetCookieJarPath(const std::string& folder) { SetCookieJarPathW(TextToWide(folder)); }

void WebViewHost::SetCookies(const std::string& url, const std::string& cookies, const std::string& domain) {
  // One engine call per line: "a = 1; b=two words" leads to two calls, setting a=1 and b=twowords.
  // No lines means no call. The lines take the raw route, so nothing is converted here.
  for (const std::string& line : CookieLines(cookies, domain)) SetCookieRaw(url, line);
}

void WebViewHost::SetCookieJarFullPathW(const Bytes& path) {
  node::wkeSetCookieJarFullPath(view_, WideArgument(path).get());
}
void WebViewHost::SetCookieJarFullPath(const std::string& path) { SetCookieJarFullPathW(TextToWide(path)); }
void WebViewHost::SetLocalStorageFullPathW(const Bytes& path) {
  node::wkeSetLocalStorageFullPath(view_, WideArgument(path).get());
}
void WebViewHost::SetLocalStorageFullPath(const std::string& path) { SetLocalStorageFullPathW(TextToWide(path)); }
void WebViewHost::SetMediaVolume(float volume) { node::wkeSetMediaVolume(view_, volume); }
float WebViewHost::GetMediaVolume() { return node::wkeGetMediaVolume(view_); }
void WebViewHost::SetViewFocus() { node::wkeSetFocus(view_); }
void WebViewHost::KillViewFocus() { node::wkeKillFocus(view_); }

// Gives back the engine's value as it is. To read it as text, a caller passes it to the engine
// together with the exec state from GetGlobalExec.
jsValue WebViewHost::RunScriptW(const Bytes& script) { return node::wkeRunJSW(view_, WideArgument(script).get()); }
jsValue WebViewHost::RunScript(const std::string& script) { return RunScriptW(TextToWide(script)); }
// The script bytes go out unchanged, so Chinese text in code page 936 belongs in RunScript, which
// converts it.
jsValue WebViewHost::RunScriptRaw(const std::string& script) { return node::wkeRunJS(view_, script.c_str()); }
jsValue WebViewHost::RunScriptInFrameRaw(wkeWebFrameHandle frame, const std::string& script, bool inClosure) {
  return node::wkeRunJsByFrame(view_, frame, script.c_str(), AsEngineBool(inClosure));
}
// The frame call takes 8-bit text, so the script is converted to UTF-8 here and not to UTF-16 as
// in RunScript.
jsValue WebViewHost::RunScriptInFrame(wkeWebFrameHandle frame, const std::string& script, bool inClosure) {
  return RunScriptInFrameRaw(frame, TextToUtf8(script), inClosure);
}
void WebViewHost::GetMainWorldScriptContext(wkeWebFrameHandle frame, wkeScriptContext* context) {
  node::wkeWebFrameGetMainWorldScriptContext(view_, frame, context);
}
jsExecState WebViewHost::GetGlobalExec() { return node::wkeGlobalExec(view_); }
void WebViewHost::SetZoomFactor(float factor) { node::wkeSetZoomFactor(view_, factor); }
float WebViewHost::GetZoomFactor() { return node::wkeGetZoomFactor(view_); }
void WebViewHost::SetEditable(bool editable) { node::wkeSetEditable(view_, AsEngineBool(editable)); }
int WebViewHost::GetCursorType() { return node::wkeGetCursorInfoType(view_); }
// Stores the bare pointer; nothing here takes ownership, so the object has to live as long as
// anyone may read the key. The host keeps its own values in the same store, so a program key equal
// to one in view_keys.h would overwrite the host's.
void WebViewHost::SetUserValue(const std::string& key, void* value) {
  node::wkeSetUserKeyValue(view_, key.c_str(), value);
}
// Returns null for a key that was never set; callers need to check before using the pointer.
void* WebViewHost::GetUserValue(const std::string& key) { return node::wkeGetUserKeyValue(view_, key.c_str()); }

// Both points must describe the same spot, once relative to the view and once to the screen. They
// are passed on as given, without being checked against each other.
void WebViewHost::SetDragFiles(int clientX, int clientY, int screenX, int screenY,
                               const std::vector<std::string>& files) {
  // The engine strings are left to the engine, which keeps the dragged files.
  std::vector<wkeString> names;
  names.reserve(files.size());
  for (const std::string& file : files) {
    // A name that cannot be converted becomes an empty string and is not skipped, so the count
    // passed below matches the files given.
    const std::wstring wide = TextToWideString(file);
    names.push_back(node::wkeCreateStringW(wide.c_str(), wide.size()));
  }
  const POINT client{clientX, clientY};
  const POINT screen{screenX, screenY};
  // No files gives a null array and count 0. The array itself ends with this function, unlike the
  // strings whose handles it holds.
  node::wkeSetDragFiles(view_, &client, &screen, names.empty() ? nullptr : names.data(),
                        static_cast<int>(names.size()));
}

wkeWebFrameHandle WebViewHost::GetMainFrame() { return node::wkeWebFrameGetMainFrame(view_); }
void WebViewHost::SetCspCheckEnabled(bool enabled) { node::wkeSetCspCheckEnable(view_, AsEngineBool(enabled)); }
void WebViewHost::SetNetInterface(const std::string& netInterface) {
  node::wkeSetViewNetInterface(view_, netInterface.c_str());
}
bool WebViewHost::IsMainFrame(wkeWebFrameHandle frame) { return EngineBool(node::wkeIsMainFrame(view_, frame)); }
bool WebViewHost::IsRemoteFrame(wkeWebFrameHandle frame) { return EngineBool(node::wkeIsWebRemoteFrame(view_, frame)); }
void WebViewHost::CollectGarbage(int intervalSeconds) { node::wkeGC(view_, intervalSeconds); }
// Both texts go out unconverted, unlike most text arguments in this file, so characters beyond
// ASCII have to be in the engine's encoding already.
void WebViewHost::SetDeviceParameter(const std::string& device, const std::string& text, int number, float fraction) {
  node::wkeSetDeviceParameter(view_, device.c_str(), text.c_str(), number, fraction);
}
void WebViewHost::AddPluginDirectory(const std::string& path) { AddPluginDirectoryW(TextToWide(path)); }
void WebViewHost::AddPluginDirectoryW(const Bytes& path) {
  node::wkeAddPluginDirectory(view_, WideArgument(path).get());
}
jsExecState WebViewHost::GetGlobalExecByFrame(wkeWebFrameHandle frame) {
  return node::wkeGetGlobalExecByFrame(view_, frame);
}
// Converted to UTF-8, so Chinese text in the style sheet, such as a font name, survives.
void WebViewHost::InsertCssInFrame(wkeWebFrameHandle frame, const std::string& css) {
  node::wkeInsertCSSByFrame(view_, frame, TextToUtf8(css).c_str());
}
void WebViewHost::SetResourceGc(int intervalSeconds) { node::wkeSetResourceGc(view_, intervalSeconds); }
// Returns the engine's bytes as they are, so it compares with GetUrlRaw and not with the converted
// GetUrl.
std::string WebViewHost::GetFrameUrl(wkeWebFrameHandle frame) { return CopyText(node::wkeGetFrameUrl(view_, frame)); }
bool WebViewHost::IsProcessingUserGesture() { return EngineBool(node::wkeIsProcessingUserGesture(view_)); }

// The names ending in 2 forward to the plain ones, so a change there takes effect under both
// names.
void WebViewHost::SetHeadlessEnabled2(bool enabled) { SetHeadlessEnabled(enabled); }
void WebViewHost::SetPluginsEnabled2(bool enabled) { SetPluginsEnabled(enabled); }
void WebViewHost::SetMemoryCacheEnabled2(bool enabled) { SetMemoryCacheEnabled(enabled); }
void WebViewHost::SetTouchEnabled2(bool enabled) { SetTouchEnabled(enabled); }
// Touches neither the view nor the engine, so it can be called on a host without a view.
int WebViewHost::NoOp() { return 0; }
void WebViewHost::SetMouseEnabled2(bool enabled) { SetMouseEnabled(enabled); }

}  // namespace webview
