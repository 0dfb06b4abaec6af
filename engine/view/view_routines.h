// The routines a program registered on a view, each with its user value.
// A null routine means nothing is registered for that event.
#pragma once
#include "engine/node_api.h"

namespace engine {

template <typename F>
struct Routine {
  F fn = nullptr;
  void* param = nullptr;
  explicit operator bool() const { return fn != nullptr; }
  void Set(F routine, void* value) {
    fn = routine;
    param = routine ? value : nullptr;
  }
};

struct ViewRoutines {
  Routine<wkeTitleChangedCallback> title;
  Routine<wkeURLChangedCallback> url;
  Routine<wkeURLChangedCallback2> url2;
  Routine<wkeAlertBoxCallback> alert;
  Routine<wkeConfirmBoxCallback> confirm;
  Routine<wkePromptBoxCallback> prompt;
  Routine<wkeNavigationCallback> navigation;
  Routine<wkeCreateViewCallback> createView;
  Routine<wkeDocumentReadyCallback> documentReady;
  Routine<wkeDocumentReady2Callback> documentReady2;
  Routine<wkeLoadingFinishCallback> loadingFinish;
  Routine<wkeDownloadCallback> download;
  Routine<wkeDownloadSavedCallback> downloadSaved;
  Routine<wkeConsoleCallback> console;
  Routine<wkeLoadUrlBeginCallback> loadUrlBegin;
  Routine<wkeLoadUrlEndCallback> loadUrlEnd;
  Routine<wkeDidCreateScriptContextCallback> didCreateScriptContext;
  Routine<wkeWillReleaseScriptContextCallback> willReleaseScriptContext;
  Routine<wkeNetResponseCallback> response;
  Routine<wkeMouseOverUrlChangedCallback> mouseOverUrl;
  Routine<wkeWillMediaLoadCallback> willMediaLoad;
  Routine<wkeOnNetGetFaviconCallback> favicon;

  // Routines that need the page's requests paused for them.
  bool NeedRequests() const { return loadUrlBegin || loadUrlEnd || response || navigation; }
};

}  // namespace engine
