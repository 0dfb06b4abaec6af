/*
 * Keeps script answers in a ring indexed by id modulo kCapacity. Add hands out rising ids and
 * evicts by count and by bytes; Text accepts a slot only when its stored id matches.
 */
#include "engine/core/script_values.h"

namespace engine {

void ScriptValues::Forget(Slot& slot) {
  keptBytes_ -= slot.text.size() * sizeof(char16_t);
  slot.id = 0;
  std::u16string().swap(slot.text);  // gives the memory back, not just the length
}

std::int64_t ScriptValues::Add(std::u16string text) {
  const std::int64_t id = next_++;
  Slot& slot = ring_[static_cast<std::size_t>(id) % kCapacity];
  if (slot.id != 0) Forget(slot);
  slot.id = id;
  slot.text = std::move(text);
  keptBytes_ += slot.text.size() * sizeof(char16_t);
  // Id 4097 takes the slot of id 1, so oldest_ becomes 2.
  if (oldest_ <= id - static_cast<std::int64_t>(kCapacity)) oldest_ = id - static_cast<std::int64_t>(kCapacity) + 1;
  // Stops before id itself, so one oversized text still stays.
  while (keptBytes_ > kByteCapacity && oldest_ < id) {
    Slot& old = ring_[static_cast<std::size_t>(oldest_) % kCapacity];
    if (old.id == oldest_) Forget(old);
    ++oldest_;
  }
  return id;
}

const char16_t* ScriptValues::Text(std::int64_t id) const {
  if (id <= 0) return nullptr;
  const Slot& slot = ring_[static_cast<std::size_t>(id) % kCapacity];
  return slot.id == id ? slot.text.c_str() : nullptr;
}

}  // namespace engine
