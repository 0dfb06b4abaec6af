/*
 * Keeps the book on a page's frames and script contexts, and gives out numbers for frames and
 * script states. SetFrame, Attach and Detach maintain the addresses, while AddContext,
 * RemoveContext and ClearContexts maintain the contexts. A frame counts as remote when it is
 * known, is not the main one and has no default context, so the order of these calls decides the
 * answer. Handles live apart from the rest and survive Clear.
 */
#include "engine/view/frame_tree.h"

#include <utility>

#include "engine/support/ui_thread.h"

namespace engine {
namespace {

// Handles are unique in the process: a stale handle of a destroyed view or
// an engine stopped before misses rather than finds another frame. UI
// thread only, like the trees.
std::uint32_t NextFrameHandle() {
  static std::uint32_t next = 0;
  // The first handle is 1, which leaves 0 free to mean no frame.
  return ++next;
}

std::uint32_t NextExecState() {
  static std::uint32_t next = 0;
  return ++next;
}

}  // namespace

void FrameTree::Clear() {
  // Moved aside because the assignment below resets every member, handles included.
  Handles handles = std::move(handles_);
  *this = FrameTree();
  handles_ = std::move(handles);
}

std::uint32_t FrameTree::Handle(const std::string& frameId) {
  AssertUiThread();
  if (frameId.empty()) return 0;
  const auto known = handles_.byFrame.find(frameId);
  if (known != handles_.byFrame.end()) return known->second;
  const std::uint32_t handle = NextFrameHandle();
  // Both maps are filled together so that a lookup works in either direction; entries are not
  // removed when a frame detaches.
  handles_.byFrame.emplace(frameId, handle);
  handles_.frames.emplace(handle, frameId);
  return handle;
}

// A hit only shows that the handle was given out here; the frame itself may be gone, which Has
// tells.
const std::string* FrameTree::FrameOfHandle(std::uint32_t handle) const {
  const auto it = handles_.frames.find(handle);
  return it == handles_.frames.end() ? nullptr : &it->second;
}

std::uint32_t FrameTree::ExecState(std::uint32_t frameHandle) {
  const auto known = handles_.execStates.find(frameHandle);
  if (known != handles_.execStates.end()) return known->second;
  const std::uint32_t state = NextExecState();
  handles_.execStates.emplace(frameHandle, state);
  return state;
}

void FrameTree::SetFrame(const std::string& frameId, std::string url, bool main) {
  urls_[frameId] = std::move(url);
  if (main) mainId_ = frameId;
}

void FrameTree::Detach(const std::string& frameId, bool swapped) {
  // A swapped frame keeps its address but loses its default context, which is what makes IsRemote
  // true for it.
  if (!swapped) urls_.erase(frameId);
  defaultContexts_.erase(frameId);
}

std::string FrameTree::Url(const std::string& frameId) const {
  const auto it = urls_.find(frameId);
  return it == urls_.end() ? std::string() : it->second;
}

bool FrameTree::IsRemote(const std::string& frameId) const {
  return Has(frameId) && !IsMain(frameId) && !defaultContexts_.count(frameId);
}

void FrameTree::AddContext(int contextId, const std::string& frameId, bool isDefault) {
  // Isolated worlds are recorded here only and never become the frame's default.
  contexts_[contextId] = Context{frameId, isDefault ? 0 : 1};
  if (!isDefault) return;
  defaultContexts_[frameId] = contextId;
  defaultFrames_[contextId] = frameId;
}

std::optional<int> FrameTree::DefaultContext(const std::string& frameId) const {
  const auto it = defaultContexts_.find(frameId);
  if (it == defaultContexts_.end()) return std::nullopt;
  return it->second;
}

FrameTree::Contexts FrameTree::RemoveContext(int contextId) {
  // If frame F gets default context 7 while 3 still exists, both point to F in defaultFrames_, but
  // F points to 7. Removing 3 then must leave F's entry alone.
  const auto frame = defaultFrames_.find(contextId);
  if (frame != defaultFrames_.end()) {
    // The frame may have a newer default context already.
    const auto current = defaultContexts_.find(frame->second);
    if (current != defaultContexts_.end() && current->second == contextId) defaultContexts_.erase(current);
    defaultFrames_.erase(frame);
  }
  Contexts gone;
  const auto it = contexts_.find(contextId);
  if (it == contexts_.end()) return gone;
  // Copied out first, since erasing destroys the entry.
  gone.emplace_back(*it);
  contexts_.erase(it);
  return gone;
}

FrameTree::Contexts FrameTree::ClearContexts() {
  // Addresses stay, so until new contexts are added each known frame but the main one counts as
  // remote.
  Contexts gone(contexts_.begin(), contexts_.end());
  contexts_.clear();
  defaultContexts_.clear();
  defaultFrames_.clear();
  return gone;
}

}  // namespace engine
