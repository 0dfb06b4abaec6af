// The frames of a view's page and their script contexts, as the page's
// events tell them: each frame's address, which frame is the main one, the
// default script context of each frame (where the engine runs scripts) and
// every context with its frame and world (what the context routines are
// told), and the handles the engine's callers know its frames and script
// states by. Pure code, tested natively.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class FrameTree {
 public:
  struct Context {
    std::string frameId;
    int worldId = 0;  // 0: the page's own world; 1: an isolated one
  };
  using Contexts = std::vector<std::pair<int, Context>>;  // context id -> its frame and world

  // The page is another one: nothing is known of it. The handles stay: a
  // caller's handle of the old page's frame just finds no frame.
  void Clear();

  // A frame at an address (the main frame when it has no parent).
  void SetFrame(const std::string& frameId, std::string url, bool main);
  // A frame attached to the page, not yet navigated.
  void Attach(const std::string& frameId) { urls_.emplace(frameId, std::string()); }
  // A frame gone; swapped for one of another renderer, it stays known.
  void Detach(const std::string& frameId, bool swapped);

  const std::string& MainId() const { return mainId_; }
  bool Has(const std::string& frameId) const { return urls_.count(frameId) != 0; }
  bool IsMain(const std::string& frameId) const { return frameId == mainId_; }
  std::string Url(const std::string& frameId) const;
  // A frame of another site runs in a renderer of its own: this page's
  // session has no script context for it.
  bool IsRemote(const std::string& frameId) const;

  void AddContext(int contextId, const std::string& frameId, bool isDefault);
  // The frame's default script context; nullopt when it has none now.
  std::optional<int> DefaultContext(const std::string& frameId) const;
  // A context destroyed: what it was (nothing when it was never known).
  Contexts RemoveContext(int contextId);
  // Every context gone at once (the page's contexts were cleared).
  Contexts ClearContexts();

  // The handle of a frame id (0 for none): made at the first ask, the same
  // for as long as the tree lives, never one of another tree or of a tree
  // before (the counters are the process's).
  std::uint32_t Handle(const std::string& frameId);
  // The frame id of one of this tree's handles; null for any other.
  const std::string* FrameOfHandle(std::uint32_t handle) const;
  // The script state (jsExecState) of a frame handle (0: the main frame),
  // made and kept as handles are.
  std::uint32_t ExecState(std::uint32_t frameHandle);

 private:
  struct Handles {
    std::map<std::string, std::uint32_t> byFrame;
    std::map<std::uint32_t, std::string> frames;
    std::map<std::uint32_t, std::uint32_t> execStates;  // frame handle -> script state
  };

  std::string mainId_;
  std::map<std::string, std::string> urls_;     // frame id -> address
  std::map<std::string, int> defaultContexts_;  // frame id -> default script context
  std::map<int, std::string> defaultFrames_;    // default script context -> frame id
  std::map<int, Context> contexts_;             // every script context
  Handles handles_;
};

}  // namespace engine
