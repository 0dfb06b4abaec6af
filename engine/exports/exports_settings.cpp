// Exports: per-view settings, editing commands and the downloads folder.
//
// wkeSetDebugConfig knows these names (values "1"/"0" unless told):
//   "scriptEnabled"   run the page's scripts or not
//   "cacheEnabled"    use the browser's memory and disk cache or not
//   "imagesEnabled"   load images or not
// Other names are ignored.
//
// Where Chromium has nothing to match, the setting is kept and read back
// but changes nothing: NPAPI plugins and plugin folders (Chromium has no
// plugins), the network interface (the browser picks its own), the local
// storage path (storage lives in the browser's profile, one per process)
// and the resource GC interval (the browser frees resources itself).
#include "engine/exports/export_guard.h"
#include "engine/process/browser_process.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"
#include "engine/view/editing.h"

using namespace engine;

namespace {

void ApplyUserAgent(View& view) {
  const std::string& agent =
      view.settings.userAgent.empty() ? Engine::Get()->DefaultUserAgent() : view.settings.userAgent;
  Json params = {{"userAgent", agent}};
  if (!view.settings.platform.empty()) params["platform"] = view.settings.platform;
  // Not waited for: the page's next script and load come after it on the
  // same session; waiting would stall the window while a renderer starts.
  view.Send(cdp::kEmulationSetUserAgentOverride, params);
}

void Script(View& view, const std::string& body) { view.RunFunctionBody(body + ";return ''", 0, kCommandTimeout); }

}  // namespace

void WKE_CALL wkeSetUserAgentW(wkeWebView id, const wchar_t* userAgent) {
  WithView(id, [&](View& view) {
    view.settings.userAgent = userAgent ? WideToUtf8(userAgent) : std::string();
    ApplyUserAgent(view);
  });
}

const char* WKE_CALL wkeGetUserAgent(wkeWebView id) {
  return FromView<const char*>(id, nullptr, [](View& view) -> const char* {
    // What the view set, or else the browser's: asking the page would wait
    // on its script.
    return KeepText(view.settings.userAgent.empty() ? Engine::Get()->DefaultUserAgent() : view.settings.userAgent);
  });
}

void WKE_CALL wkeSetDeviceParameter(wkeWebView id, const char* device, const char* paramStr, int paramInt,
                                    float paramFloat) {
  WithView(id, [&](View& view) {
    const std::string name = device ? device : "";
    if (name == "navigator.platform") {
      view.settings.platform = paramStr ? paramStr : "";
      ApplyUserAgent(view);
    } else if (name == "navigator.hardwareConcurrency") {
      view.CallIgnoringAnswer(cdp::kEmulationSetHardwareConcurrencyOverride,
                              {{"hardwareConcurrency", paramInt > 0 ? paramInt : 1}});
    } else if (name == "screen.width" || name == "screen.height") {
      (void)paramFloat;
    }
  });
}

void WKE_CALL wkeSetZoomFactor(wkeWebView id, float factor) {
  WithView(id, [&](View& view) {
    if (!(factor > 0.05f && factor < 20.0f)) return;
    view.settings.zoom = factor;
    view.ApplyMetrics();
  });
}

float WKE_CALL wkeGetZoomFactor(wkeWebView id) {
  return FromView(id, 0.0f, [](View& view) { return view.settings.zoom; });
}

void WKE_CALL wkeSetEditable(wkeWebView id, int editable) {
  WithView(id, [&](View& view) {
    view.settings.editable = editable & 0xFF;
    Script(view, std::string("document.designMode='") + (view.settings.editable ? "on'" : "off'"));
  });
}

// clang-format off
void WKE_CALL wkeEditorSelectAll(wkeWebView id) { WithView(id, [](View& v) { RunEditingCommand(v, "selectAll"); }); }
void WKE_CALL wkeEditorUnSelect(wkeWebView id) { WithView(id, [](View& v) { RunEditingCommand(v, "unselect"); }); }
void WKE_CALL wkeEditorCopy(wkeWebView id) { WithView(id, [](View& v) { RunClipboardCommand(v, ClipboardCommand::kCopy); }); }
void WKE_CALL wkeEditorCut(wkeWebView id) { WithView(id, [](View& v) { RunClipboardCommand(v, ClipboardCommand::kCut); }); }
void WKE_CALL wkeEditorPaste(wkeWebView id) { WithView(id, [](View& v) { RunClipboardCommand(v, ClipboardCommand::kPaste); }); }
void WKE_CALL wkeEditorDelete(wkeWebView id) { WithView(id, [](View& v) { RunEditingCommand(v, "delete"); }); }
void WKE_CALL wkeEditorUndo(wkeWebView id) { WithView(id, [](View& v) { RunEditingCommand(v, "undo"); }); }
void WKE_CALL wkeEditorRedo(wkeWebView id) { WithView(id, [](View& v) { RunEditingCommand(v, "redo"); }); }
// clang-format on

// A sleeping page is frozen: its timers and scripts stop until it wakes.
void WKE_CALL wkeSleep(wkeWebView id) {
  WithView(id, [](View& view) {
    if (view.Call(cdp::kPageSetWebLifecycleState, {{"state", "frozen"}}).ok) view.settings.awake = false;
  });
}

void WKE_CALL wkeWake(wkeWebView id) {
  WithView(id, [](View& view) {
    if (view.Call(cdp::kPageSetWebLifecycleState, {{"state", "active"}}).ok) view.settings.awake = true;
  });
}

int WKE_CALL wkeIsAwake(wkeWebView id) {
  return FromView(id, 0, [](View& view) { return view.settings.awake ? 1 : 0; });
}

// The volume applies to the media elements of the page as it is now.
void WKE_CALL wkeSetMediaVolume(wkeWebView id, float volume) {
  WithView(id, [&](View& view) {
    const float v = volume < 0 ? 0.0f : (volume > 1 ? 1.0f : volume);
    view.settings.mediaVolume = v;
    Script(view, "document.querySelectorAll('audio,video').forEach(function(m){m.volume=" + std::to_string(v) + "})");
  });
}

float WKE_CALL wkeGetMediaVolume(wkeWebView id) {
  return FromView(id, 0.0f, [](View& view) { return view.settings.mediaVolume; });
}

void WKE_CALL wkeGC(wkeWebView id, long) {
  WithView(id, [](View& view) { view.CallIgnoringAnswer(cdp::kHeapProfilerCollectGarbage); });
}

void WKE_CALL wkeSetResourceGc(wkeWebView id, long intervalSec) {
  WithView(id, [&](View& view) { view.settings.resourceGcSeconds = intervalSec; });
}

void WKE_CALL wkeSetCspCheckEnable(wkeWebView id, int enable) {
  WithView(id, [&](View& view) {
    view.settings.cspCheck = enable & 0xFF;
    view.Send(cdp::kPageSetBypassCSP, {{"enabled", !view.settings.cspCheck}});
  });
}

void WKE_CALL wkeSetNavigationToNewWindowEnable(wkeWebView id, int enable) {
  WithView(id, [&](View& view) { view.settings.newWindowNavigation = enable & 0xFF; });
}

void WKE_CALL wkeSetMouseEnabled(wkeWebView id, int enable) {
  WithView(id, [&](View& view) { view.settings.mouseEnabled = enable & 0xFF; });
}

void WKE_CALL wkeSetTouchEnabled(wkeWebView id, int enable) {
  WithView(id, [&](View& view) {
    view.settings.touchEnabled = enable & 0xFF;
    view.CallIgnoringAnswer(cdp::kEmulationSetTouchEmulationEnabled,
                            {{"enabled", view.settings.touchEnabled}, {"maxTouchPoints", 1}});
    view.CallIgnoringAnswer(cdp::kEmulationSetEmitTouchEventsForMouse, {{"enabled", view.settings.touchEnabled}});
  });
}

void WKE_CALL wkeSetNpapiPluginsEnabled(wkeWebView id, int enable) {
  WithView(id, [&](View& view) { view.settings.plugins = enable & 0xFF; });
}

// A headless view is not painted: the browser stops sending frames.
void WKE_CALL wkeSetHeadlessEnabled(wkeWebView id, int enable) {
  WithView(id, [&](View& view) {
    const bool headless = enable & 0xFF;
    if (headless == view.settings.headless) return;
    view.settings.headless = headless;
    if (headless)
      view.CallIgnoringAnswer(cdp::kPageStopScreencast);
    else
      view.CallIgnoringAnswer(cdp::kPageStartScreencast, ScreencastParams());
  });
}

// Dragging out of the page, for the page as it is now.
void WKE_CALL wkeSetDragEnable(wkeWebView id, int enable) {
  WithView(id, [&](View& view) {
    view.settings.dragEnabled = enable & 0xFF;
    Script(view, std::string("window.__keloNoDrag=") + (view.settings.dragEnabled ? "false" : "true") +
                     ";if(!window.__keloDragGuard){window.__keloDragGuard=1;addEventListener('dragstart',"
                     "function(e){if(window.__keloNoDrag)e.preventDefault()},true)}");
  });
}

// Dropping onto the page: when off, the engine's drag input is refused.
void WKE_CALL wkeSetDragDropEnable(wkeWebView id, int enable) {
  WithView(id, [&](View& view) { view.settings.dragDropEnabled = enable & 0xFF; });
}

void WKE_CALL wkeSetMemoryCacheEnable(wkeWebView id, int enable) {
  WithView(id, [&](View& view) {
    view.settings.memoryCache = enable & 0xFF;
    view.CallIgnoringAnswer(cdp::kNetworkEnable);
    view.CallIgnoringAnswer(cdp::kNetworkSetCacheDisabled, {{"cacheDisabled", !view.settings.memoryCache}});
  });
}

void WKE_CALL wkeSetDebugConfig(wkeWebView id, const char* name, const char* value) {
  WithView(id, [&](View& view) {
    const std::string key = name ? name : "";
    const bool on = value && std::string(value) != "0" && std::string(value) != "false";
    if (key == "scriptEnabled") {
      view.CallIgnoringAnswer(cdp::kEmulationSetScriptExecutionDisabled, {{"value", !on}});
    } else if (key == "cacheEnabled") {
      view.CallIgnoringAnswer(cdp::kNetworkEnable);
      view.CallIgnoringAnswer(cdp::kNetworkSetCacheDisabled, {{"cacheDisabled", !on}});
    } else if (key == "imagesEnabled") {
      view.CallIgnoringAnswer(cdp::kNetworkEnable);
      view.CallIgnoringAnswer(
          cdp::kNetworkSetBlockedURLs,
          {{"urls", on ? Json::array()
                       : Json::array({"*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp", "*.bmp", "*.ico", "*.svg"})}});
    }
  });
}

void WKE_CALL wkeSetViewNetInterface(wkeWebView id, const char* netInterface) {
  WithView(id, [&](View& view) { view.settings.netInterface = netInterface ? netInterface : ""; });
}

void WKE_CALL wkeAddPluginDirectory(wkeWebView id, const wchar_t*) {
  WithView(id, [](View&) {});
}

int WKE_CALL wkeIsProcessingUserGesture(wkeWebView id) {
  return FromView(id, 0, [](View& view) {
    const View::ScriptAnswer answer = view.RunFunctionBody(
        "return !!(navigator.userActivation&&navigator.userActivation.isActive)", 0, kCommandTimeout);
    return answer.ok && answer.text == "true" ? 1 : 0;
  });
}

void WKE_CALL wkeSetDragFiles(wkeWebView id, const POINT* clientPos, const POINT*, wkeString* files, int count) {
  WithView(id, [&](View& view) {
    if (!view.settings.dragDropEnabled || !clientPos || (count > 0 && !files)) return;
    Json paths = Json::array();
    for (int i = 0; i < count; ++i) {
      const char16_t* name = ProcessStrings().Utf16(files[i]);
      if (name) paths.push_back(ToBrowserPath(Utf16ToUtf8(name)));
    }
    Json data = {{"items", Json::array()}, {"files", paths}, {"dragOperationsMask", 1}};
    for (const char* type : {"dragEnter", "dragOver", "drop"})
      view.CallIgnoringAnswer(
          cdp::kInputDispatchDragEvent,
          {{"type", type}, {"x", view.ToPage(clientPos->x)}, {"y", view.ToPage(clientPos->y)}, {"data", data}});
  });
}

void WKE_CALL wkeSetLocalStorageFullPath(wkeWebView id, const wchar_t* path) {
  WithView(id, [&](View& view) { view.settings.localStoragePath = path ? WideToUtf8(path) : std::string(); });
}

// Engine-wide, for downloads that complete from now on; null or empty
// means the user's downloads folder again. The folder is made when needed.
void WKE_CALL wkeSetDownloadFolder(const wchar_t* folder) {
  GuardedVoid([&] {
    if (Engine* engine = Engine::Get()) engine->Downloads().SetFolder(folder ? WideToUtf8(folder) : std::string());
  });
}
