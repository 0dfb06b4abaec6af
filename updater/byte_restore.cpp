/*
 * Swaps the two end groups and reverses each, so ab...yz becomes zy...ba.
 */
#include "byte_restore.h"

#include <algorithm>

namespace updater {

void RestoreEndGroups(char* head, char* tail) {
  const size_t n = kStoredGroupSize;
  std::swap_ranges(head, head + n, tail);
  std::reverse(head, head + n);
  std::reverse(tail, tail + n);
}

std::string RestoreFileBytes(std::string bytes) {
  const size_t n = kStoredGroupSize;
  // Below 2048 bytes the two groups would overlap.
  if (bytes.size() < 2 * n) return bytes;
  RestoreEndGroups(bytes.data(), bytes.data() + bytes.size() - n);
  return bytes;
}

}  // namespace updater
