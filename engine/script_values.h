// Script values (jsValue): each script run leaves its answer as a value id.
// The last kCapacity values stay readable; older ids read as invalid.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ScriptValues {
 public:
  static constexpr std::size_t kCapacity = 4096;

  ScriptValues() : ring_(kCapacity) {}

  // The id of a value whose String() form is `text`; never 0.
  std::int64_t Add(std::u16string text);
  // Null for 0, an unknown or an expired id.
  const char16_t* Text(std::int64_t id) const;

 private:
  struct Slot {
    std::int64_t id = 0;
    std::u16string text;
  };
  std::vector<Slot> ring_;
  std::int64_t next_ = 1;
};

}  // namespace engine
