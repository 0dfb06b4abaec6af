/*
 * Walks code page 936 text one character at a time and looks up two-byte characters in a table
 * with one letter per hanzi place. InitialOf gives 0 where there is no letter, and PinyinInitials
 * then copies the character unchanged.
 */
#include "pinyin.h"

namespace updater {
namespace {

// Rows 16-87 of GB2312 hold the 6763 hanzi; 94 cells a row.
constexpr unsigned char kFirstHanziRow = 0xB0;
constexpr unsigned char kLastHanziRow = 0xF7;
constexpr unsigned char kFirstCell = 0xA1;
constexpr unsigned char kLastCell = 0xFE;

constexpr char kInitials[] =
#include "tools/pinyin-table/gb2312_initials.inc"
    ;
// 72 rows of 94 places are 6768 letters, plus the literal's closing null.
static_assert(sizeof(kInitials) == (kLastHanziRow - kFirstHanziRow + 1) * 94 + 1, "one letter per GB2312 hanzi place");

char InitialOf(unsigned char lead, unsigned char trail) {
  if (lead < kFirstHanziRow || lead > kLastHanziRow || trail < kFirstCell || trail > kLastCell) return 0;
  // B0 A1 is index 0 and F7 FE is index 6767, the last letter.
  const char letter = kInitials[(lead - kFirstHanziRow) * 94 + (trail - kFirstCell)];
  return letter == '0' ? 0 : letter;
}

}  // namespace

std::string PinyinInitials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner and is copied alone.
    if (lead < 0x80 || i + 1 >= text.size()) {
      out += text[i++];
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (const char letter = InitialOf(lead, trail)) {
      out += letter;
    } else {
      out.append(text.substr(i, 2));
    }
    // Both bytes are passed together, since a trail byte can look like an ASCII character.
    i += 2;
  }
  return out;
}

}  // namespace updater
