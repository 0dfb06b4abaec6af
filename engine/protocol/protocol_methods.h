// The DevTools protocol's method and event names the engine uses, in one
// place: a misspelt name is then a compile error, not a command the
// browser refuses or an event nobody handles.
#pragma once

namespace engine::cdp {

// Commands.
inline constexpr char kBrowserCancelDownload[] = "Browser.cancelDownload";
// Ends the whole browser process, not one page; kTargetCloseTarget closes a single target.
inline constexpr char kBrowserClose[] = "Browser.close";
inline constexpr char kBrowserGetVersion[] = "Browser.getVersion";
// The download events below arrive only if this command's eventsEnabled parameter was set, as the
// protocol leaves it off by default.
inline constexpr char kBrowserSetDownloadBehavior[] = "Browser.setDownloadBehavior";
// Sent without a color, it removes an override set earlier.
inline constexpr char kEmulationSetDefaultBackgroundColorOverride[] = "Emulation.setDefaultBackgroundColorOverride";
inline constexpr char kEmulationSetDeviceMetricsOverride[] = "Emulation.setDeviceMetricsOverride";
inline constexpr char kEmulationSetEmitTouchEventsForMouse[] = "Emulation.setEmitTouchEventsForMouse";
inline constexpr char kEmulationSetFocusEmulationEnabled[] = "Emulation.setFocusEmulationEnabled";
inline constexpr char kEmulationSetHardwareConcurrencyOverride[] = "Emulation.setHardwareConcurrencyOverride";
inline constexpr char kEmulationSetScriptExecutionDisabled[] = "Emulation.setScriptExecutionDisabled";
inline constexpr char kEmulationSetTouchEmulationEnabled[] = "Emulation.setTouchEmulationEnabled";
inline constexpr char kEmulationSetUserAgentOverride[] = "Emulation.setUserAgentOverride";
// A paused request stays stalled until it is answered by its requestId: continued, failed or
// fulfilled, or, for an auth challenge, answered with kFetchContinueWithAuth.
inline constexpr char kFetchContinueRequest[] = "Fetch.continueRequest";
inline constexpr char kFetchContinueWithAuth[] = "Fetch.continueWithAuth";
inline constexpr char kFetchDisable[] = "Fetch.disable";
// kFetchAuthRequired is raised only when this is sent with handleAuthRequests set; otherwise just
// kFetchRequestPaused comes.
inline constexpr char kFetchEnable[] = "Fetch.enable";
inline constexpr char kFetchFailRequest[] = "Fetch.failRequest";
inline constexpr char kFetchFulfillRequest[] = "Fetch.fulfillRequest";
// Works for a request paused at its response stage; one paused before it was sent has no body to
// give.
inline constexpr char kFetchGetResponseBody[] = "Fetch.getResponseBody";
inline constexpr char kHeapProfilerCollectGarbage[] = "HeapProfiler.collectGarbage";
inline constexpr char kInputDispatchDragEvent[] = "Input.dispatchDragEvent";
inline constexpr char kInputDispatchKeyEvent[] = "Input.dispatchKeyEvent";
inline constexpr char kInputDispatchMouseEvent[] = "Input.dispatchMouseEvent";
// Puts the text in without key events, so a page listening for keydown sees none;
// kInputDispatchKeyEvent is for those.
inline constexpr char kInputInsertText[] = "Input.insertText";
inline constexpr char kInspectorEnable[] = "Inspector.enable";
inline constexpr char kNetworkEnable[] = "Network.enable";
// Answers with the cookies that apply to the page's URLs or to given ones, while
// kStorageGetCookies covers a whole browser context.
inline constexpr char kNetworkGetCookies[] = "Network.getCookies";
inline constexpr char kNetworkSetBlockedURLs[] = "Network.setBlockedURLs";
inline constexpr char kNetworkSetCacheDisabled[] = "Network.setCacheDisabled";
// Takes effect from the next document on; the one already loaded does not run the script.
inline constexpr char kPageAddScriptToEvaluateOnNewDocument[] = "Page.addScriptToEvaluateOnNewDocument";
inline constexpr char kPageCaptureScreenshot[] = "Page.captureScreenshot";
// The world belongs to the frame's current document: after a navigation its context id is no
// longer valid and the world must be made again.
inline constexpr char kPageCreateIsolatedWorld[] = "Page.createIsolatedWorld";
inline constexpr char kPageEnable[] = "Page.enable";
inline constexpr char kPageGetFrameTree[] = "Page.getFrameTree";
inline constexpr char kPageGetLayoutMetrics[] = "Page.getLayoutMetrics";
inline constexpr char kPageGetNavigationHistory[] = "Page.getNavigationHistory";
// The page's script stands still until the dialog is answered. Method names are case-sensitive:
// this one has "JavaScript", its event kPageJavascriptDialogOpening "Javascript".
inline constexpr char kPageHandleJavaScriptDialog[] = "Page.handleJavaScriptDialog";
// A navigation that fails, for instance on an unknown host, still gets a successful answer; the
// failure is in its errorText.
inline constexpr char kPageNavigate[] = "Page.navigate";
// Takes an entry's id from the kPageGetNavigationHistory answer, not its index in the list.
inline constexpr char kPageNavigateToHistoryEntry[] = "Page.navigateToHistoryEntry";
inline constexpr char kPageReload[] = "Page.reload";
// Acknowledges one kPageScreencastFrame by the number that came with it; the browser holds back
// further frames while too many are unacknowledged.
inline constexpr char kPageScreencastFrameAck[] = "Page.screencastFrameAck";
inline constexpr char kPageSetBypassCSP[] = "Page.setBypassCSP";
inline constexpr char kPageSetDocumentContent[] = "Page.setDocumentContent";
// kPageLifecycleEvent is sent only once this has switched it on; kPageEnable alone is not enough.
inline constexpr char kPageSetLifecycleEventsEnabled[] = "Page.setLifecycleEventsEnabled";
inline constexpr char kPageSetWebLifecycleState[] = "Page.setWebLifecycleState";
inline constexpr char kPageStartScreencast[] = "Page.startScreencast";
inline constexpr char kPageStopLoading[] = "Page.stopLoading";
inline constexpr char kPageStopScreencast[] = "Page.stopScreencast";
// Gives the page a function taking one string; each call of it arrives as kRuntimeBindingCalled.
inline constexpr char kRuntimeAddBinding[] = "Runtime.addBinding";
// Also reports the contexts that already exist, as kRuntimeExecutionContextCreated events, so
// enabling late misses none of the live ones.
inline constexpr char kRuntimeEnable[] = "Runtime.enable";
// A script that throws still gets a successful protocol answer, with the exception in
// exceptionDetails, so CdpResult::ok alone does not mean the script succeeded.
inline constexpr char kRuntimeEvaluate[] = "Runtime.evaluate";
inline constexpr char kStorageClearCookies[] = "Storage.clearCookies";
inline constexpr char kStorageGetCookies[] = "Storage.getCookies";
inline constexpr char kStorageSetCookies[] = "Storage.setCookies";
// In flat mode the answer's sessionId is what later commands for that target carry.
inline constexpr char kTargetAttachToTarget[] = "Target.attachToTarget";
inline constexpr char kTargetCloseTarget[] = "Target.closeTarget";
inline constexpr char kTargetCreateBrowserContext[] = "Target.createBrowserContext";
inline constexpr char kTargetCreateTarget[] = "Target.createTarget";
inline constexpr char kTargetDisposeBrowserContext[] = "Target.disposeBrowserContext";
inline constexpr char kTargetGetTargets[] = "Target.getTargets";
// Targets that already exist are announced too, as kTargetTargetCreated.
inline constexpr char kTargetSetDiscoverTargets[] = "Target.setDiscoverTargets";

// Events.
inline constexpr char kBrowserDownloadProgress[] = "Browser.downloadProgress";
inline constexpr char kBrowserDownloadWillBegin[] = "Browser.downloadWillBegin";
inline constexpr char kFetchAuthRequired[] = "Fetch.authRequired";
inline constexpr char kFetchRequestPaused[] = "Fetch.requestPaused";
inline constexpr char kInspectorDetached[] = "Inspector.detached";
inline constexpr char kInspectorTargetCrashed[] = "Inspector.targetCrashed";
inline constexpr char kPageDomContentEventFired[] = "Page.domContentEventFired";
inline constexpr char kPageFrameAttached[] = "Page.frameAttached";
inline constexpr char kPageFrameDetached[] = "Page.frameDetached";
inline constexpr char kPageFrameNavigated[] = "Page.frameNavigated";
inline constexpr char kPageFrameRequestedNavigation[] = "Page.frameRequestedNavigation";
inline constexpr char kPageFrameStartedLoading[] = "Page.frameStartedLoading";
inline constexpr char kPageFrameStartedNavigating[] = "Page.frameStartedNavigating";
inline constexpr char kPageFrameStoppedLoading[] = "Page.frameStoppedLoading";
inline constexpr char kPageJavascriptDialogOpening[] = "Page.javascriptDialogOpening";
inline constexpr char kPageLifecycleEvent[] = "Page.lifecycleEvent";
inline constexpr char kPageLoadEventFired[] = "Page.loadEventFired";
// Comes for a fragment or history API change: the document stays, so no load event follows.
inline constexpr char kPageNavigatedWithinDocument[] = "Page.navigatedWithinDocument";
inline constexpr char kPageScreencastFrame[] = "Page.screencastFrame";
inline constexpr char kPageWindowOpen[] = "Page.windowOpen";
inline constexpr char kRuntimeBindingCalled[] = "Runtime.bindingCalled";
inline constexpr char kRuntimeConsoleAPICalled[] = "Runtime.consoleAPICalled";
inline constexpr char kRuntimeExceptionThrown[] = "Runtime.exceptionThrown";
inline constexpr char kRuntimeExecutionContextCreated[] = "Runtime.executionContextCreated";
inline constexpr char kRuntimeExecutionContextDestroyed[] = "Runtime.executionContextDestroyed";
// Ends all contexts of the session at once; ids kept from before must be dropped.
inline constexpr char kRuntimeExecutionContextsCleared[] = "Runtime.executionContextsCleared";
inline constexpr char kTargetDetachedFromTarget[] = "Target.detachedFromTarget";
// The constants are k, the domain, then the name, hence the doubled Target here.
inline constexpr char kTargetTargetCreated[] = "Target.targetCreated";

}  // namespace engine::cdp
