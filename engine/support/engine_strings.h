// Engine strings (wkeString): texts the engine and its callers hand each
// other by handle. Each keeps its UTF-16 form and, when asked, a UTF-8 copy.
#pragma once
#include <cstdint>
#include <string>

#include "engine/support/handle_table.h"

namespace engine {

class EngineStrings {
 public:
  std::uint32_t Create(std::u16string text);
  bool Set(std::uint32_t id, std::u16string text);
  // Null for an unknown handle. The pointer stays valid until the string
  // is set again or deleted.
  const char16_t* Utf16(std::uint32_t id) const;
  const char* Utf8(std::uint32_t id);
  void Delete(std::uint32_t id);

 private:
  struct Entry {
    std::u16string text;
    std::string utf8;
    bool utf8Valid = false;
  };
  HandleTable<Entry> table_;
};

// The process's engine strings; they work with or without a running engine.
// UI thread only.
EngineStrings& ProcessStrings();

}  // namespace engine
