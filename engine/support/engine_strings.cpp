/*
 * Keeps texts in a handle table as UTF-16 and converts to UTF-8 on the first Utf8 call, caching
 * the result in the entry so that the returned pointer has an owner.
 */
#include "engine/support/engine_strings.h"

#include "engine/support/text_utf.h"

namespace engine {

std::uint32_t EngineStrings::Create(std::u16string text) {
  auto entry = std::make_unique<Entry>();
  entry->text = std::move(text);
  return table_.Add(std::move(entry));
}

bool EngineStrings::Set(std::uint32_t id, std::u16string text) {
  Entry* entry = table_.Find(id);
  if (!entry) return false;
  entry->text = std::move(text);
  // The old UTF-8 copy is only marked stale here; the next Utf8 call rebuilds it.
  entry->utf8Valid = false;
  return true;
}

const char16_t* EngineStrings::Utf16(std::uint32_t id) const {
  const Entry* entry = table_.Find(id);
  return entry ? entry->text.c_str() : nullptr;
}

const char* EngineStrings::Utf8(std::uint32_t id) {
  Entry* entry = table_.Find(id);
  if (!entry) return nullptr;
  if (!entry->utf8Valid) {
    entry->utf8 = Utf16ToUtf8(entry->text);
    entry->utf8Valid = true;
  }
  return entry->utf8.c_str();
}

EngineStrings& ProcessStrings() {
  static EngineStrings strings;
  return strings;
}

void EngineStrings::Delete(std::uint32_t id) { table_.Remove(id); }

}  // namespace engine
