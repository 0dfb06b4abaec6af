// Events of the Browser domain: downloads, their news going to the routines
// of the view whose page started them.
#pragma once
#include "engine/core/engine_events.h"
#include "engine/network/download_files.h"

namespace engine {

class Engine;

class BrowserEvents final : public EngineEvents {
 public:
  explicit BrowserEvents(Engine& engine) : engine_(engine) {}
  void Handle(const std::string& sessionId, const SessionRoute& route, const std::string& method,
              Json&& params) override;

 private:
  void DownloadWillBegin(const Json& params);  // UI thread
  void DownloadProgress(const Json& params);   // UI thread
  // Tells the view's saved routine of a download that ended.
  void Saved(const DownloadFiles::Ended& ended);  // UI thread

  Engine& engine_;
};

}  // namespace engine
