// Script values (jsValue): each script run leaves its answer as a value id.
// The last kCapacity values stay readable while their texts together take
// at most kByteCapacity bytes (the newest one always stays); older ids read
// as invalid. Without the byte bound, repeated large answers would fill a
// 32-bit program's address space.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ScriptValues {
 public:
  static constexpr std::size_t kCapacity = 4096;
  static constexpr std::size_t kByteCapacity = std::size_t{64} << 20;

  ScriptValues() : ring_(kCapacity) {}

  // The id of a value whose String() form is `text`; never 0.
  std::int64_t Add(std::u16string text);
  // Null for 0, an unknown or an expired id.
  const char16_t* Text(std::int64_t id) const;
  // Bytes the readable values' texts take.
  std::size_t KeptBytes() const { return keptBytes_; }

 private:
  struct Slot {
    std::int64_t id = 0;
    std::u16string text;
  };
  void Forget(Slot& slot);

  std::vector<Slot> ring_;
  std::int64_t next_ = 1;
  std::int64_t oldest_ = 1;  // no readable value has a smaller id
  std::size_t keptBytes_ = 0;
};

}  // namespace engine
