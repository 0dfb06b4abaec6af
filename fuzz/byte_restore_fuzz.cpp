// The stored byte order of update files: restoring the stored layout gives
// the original. The layout is written out here on its own terms (the first
// and the last group exchanged and each reversed: byte i and byte size-1-i
// trade places in both groups) rather than by the function under test.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "updater/byte_restore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  const std::size_t n = updater::kStoredGroupSize;
  std::string stored = original;
  if (size >= 2 * n)
    for (std::size_t i = 0; i < size; ++i)
      if (i < n || i >= size - n) stored[i] = original[size - 1 - i];
  FUZZ_CHECK(updater::RestoreFileBytes(stored) == original);
  FUZZ_CHECK(updater::RestoreFileBytes(original) == stored);
  return 0;
}
