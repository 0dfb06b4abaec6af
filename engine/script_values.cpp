/*
 * Stores script results in a fixed ring where id modulo 4096 picks the slot: id 4097 overwrites id
 * 1, and the stored id exposes that.
 */
#include "script_values.h"

namespace engine {

std::int64_t ScriptValues::Add(std::u16string text) {
  const std::int64_t id = next_++;
  Slot& slot = ring_[static_cast<std::size_t>(id) % kCapacity];
  slot.id = id;
  slot.text = std::move(text);
  return id;
}

const char16_t* ScriptValues::Text(std::int64_t id) const {
  if (id <= 0) return nullptr;
  const Slot& slot = ring_[static_cast<std::size_t>(id) % kCapacity];
  return slot.id == id ? slot.text.c_str() : nullptr;
}

}  // namespace engine
