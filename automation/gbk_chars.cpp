/*
 * Measures and checks single characters of GBK text by looking at a byte and its successor.
 */
#include "automation/gbk_chars.h"

namespace automation {
namespace {

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

}  // namespace

std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
  // The bound comes first, so a lead byte at the very end counts as one byte and nothing past the
  // text is read.
  if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos])) &&
      IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

bool IsStrayLeadByte(std::string_view text, std::size_t pos) {
  return IsLeadByte(static_cast<unsigned char>(text[pos])) && GbkCharLength(text, pos) == 1;
}

}  // namespace automation
