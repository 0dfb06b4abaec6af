// Names of the per-view values WebViewHost keeps in the engine's key store,
// and of the host window's property that leads back to the WebViewHost.
#pragma once

namespace webview::keys {

// The store holds plain pointers, so the window handle is kept as one. Values are found by the
// text of the key, so two constants with equal text would overwrite each other.
inline constexpr const char kHostWindow[] = "wvhWnd";
// Set by the view that subclassed the window, and null for a further view in the same window. The
// key is matched letter by letter, so its spelling must stay the same for everything that uses it.
inline constexpr const char kPreviousProcedure[] = "wvOldPorc";
// The key text and the constant's name differ, so a search for one does not find the other.
inline constexpr const char kResizable[] = "wvIsZoom";
// As long as no rectangle has been set, WM_GETMINMAXINFO is left to the window's own procedure.
inline constexpr const char kMaximizedRect[] = "wvMaxRect";

// From here on there is a key for each engine event. Those ending in 2 are slots of their own, so
// setting kOnUrlChange2 leaves kOnUrlChange alone.
inline constexpr const char kOnTitleChange[] = "wvOnTitleChange";
inline constexpr const char kOnUrlChange[] = "wvOnUrlChange";
inline constexpr const char kOnUrlChange2[] = "wvOnUrlChange2";
inline constexpr const char kOnAlertBox[] = "wvOnAlertBox";
inline constexpr const char kOnConfirmBox[] = "wvOnConfirmBox";
inline constexpr const char kOnPromptBox[] = "wvOnPromptBox";
inline constexpr const char kOnNavigation[] = "wvOnNavigation";
inline constexpr const char kOnCreateView[] = "wvOnCreateView";
inline constexpr const char kOnDocumentReady[] = "wvOnDocumentReady";
inline constexpr const char kOnDocumentReady2[] = "wvOnDocumentReady2";
inline constexpr const char kOnLoadingFinish[] = "wvOnLoadingFinish";
inline constexpr const char kOnDownload[] = "wvOnDownload";
inline constexpr const char kOnDownloadSaved[] = "wvOnDownloadSaved";
inline constexpr const char kOnConsole[] = "wvOnConsole";
inline constexpr const char kOnLoadUrlBegin[] = "wvOnLoadUrlBegin";
inline constexpr const char kOnLoadUrlEnd[] = "wvOnLoadUrlEnd";
// Already filled once a view has been created for a window, before the program has registered any
// handler.
inline constexpr const char kOnPaintUpdate[] = "wvOnPaintUpdate";
inline constexpr const char kOnDidCreateScriptContext[] = "wvOnDidCreateScriptContext";
inline constexpr const char kOnWillReleaseScriptContext[] = "wvOnWillReleaseScriptContext";
inline constexpr const char kOnResponse[] = "wvOnResponse";
inline constexpr const char kOnMouseOverUrlChanged[] = "wvOnMouseOverUrlChanged";
inline constexpr const char kOnWillMediaLoad[] = "wvOnWillMediaLoad";
inline constexpr const char kOnShowDevtools[] = "wvOnShowDevtools";
inline constexpr const char kOnNetGetFavicon[] = "wvOnNetGetFavicon";

}  // namespace webview::keys

namespace webview {
// The host window property holding the WebViewHost that subclassed it.
inline constexpr const char kHostObjectProperty[] = "wkeEThis";
}  // namespace webview
