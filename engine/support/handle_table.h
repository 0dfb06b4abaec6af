// Small integer handles for objects the engine owns. Ids are never reused
// within a process, so a stale handle can only miss, never hit another object.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

namespace engine {

template <typename T>
class HandleTable {
 public:
  std::uint32_t Add(std::unique_ptr<T> object) {
    const std::uint32_t id = next_++;
    objects_[id] = std::move(object);
    return id;
  }
  T* Find(std::uint32_t id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
  }
  std::unique_ptr<T> Remove(std::uint32_t id) {
    const auto it = objects_.find(id);
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& entry : objects_) f(entry.first, *entry.second);
  }

 private:
  std::map<std::uint32_t, std::unique_ptr<T>> objects_;
  std::uint32_t next_ = 1;
};

}  // namespace engine
