#include "byte_restore.h"

#include <algorithm>

namespace updater {

std::string RestoreFileBytes(std::string bytes) {
  const size_t n = kStoredGroupSize;
  if (bytes.size() < 2 * n) return bytes;
  const auto head = bytes.begin();
  const auto tail = bytes.end() - static_cast<std::ptrdiff_t>(n);
  std::swap_ranges(head, head + static_cast<std::ptrdiff_t>(n), tail);
  std::reverse(head, head + static_cast<std::ptrdiff_t>(n));
  std::reverse(tail, bytes.end());
  return bytes;
}

}  // namespace updater
