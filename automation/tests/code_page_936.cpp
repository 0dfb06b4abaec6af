#include "automation/tests/code_page_936.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace automation::testing {
namespace {

// The parts of an NLS code page file: a header of 13 words (the default
// character's Unicode value at word 4); a word giving the offset of the
// Unicode table, the 256 single-byte values, a glyph-table flag (and 256
// glyphs when set), a DBCS flag, 256 offsets of the lead bytes' tables
// (0: not a lead byte) counted from the offsets themselves, the lead bytes'
// tables; at the offset, one word and the 65536 code page values of Unicode units.
struct Table {
  std::vector<std::uint16_t> words;
  std::size_t singleBytes = 0, leadOffsets = 0, fromUnicode = 0;
  std::uint16_t defaultUnit = '?';
  bool loaded = false;
};

Table LoadTable() {
  Table table;
  std::ifstream file(kCodePage936Table, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    table.words.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                     static_cast<unsigned char>(bytes[i + 1]) << 8));
  const auto& w = table.words;
  if (w.size() < 14 || w[0] != 13 || w[1] != 936) return table;
  table.defaultUnit = w[4];
  table.fromUnicode = 13 + w[13] + 1;
  table.singleBytes = 14;
  std::size_t at = table.singleBytes + 256;
  if (at >= w.size()) return table;
  if (w[at++] != 0) at += 256;  // glyphs
  ++at;                         // DBCS flag
  table.leadOffsets = at;
  table.loaded = table.leadOffsets + 256 <= w.size() && table.fromUnicode + 65536 <= w.size();
  return table;
}

const Table& TheTable() {
  static const Table table = LoadTable();
  return table;
}

}  // namespace

bool CodePage936Loaded() { return TheTable().loaded; }

std::u16string Cp936ToUtf16(std::string_view text) {
  const Table& t = TheTable();
  if (!t.loaded) return {};
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::uint16_t offset = t.words[t.leadOffsets + byte];
    if (offset == 0) {
      out.push_back(static_cast<char16_t>(t.words[t.singleBytes + byte]));
    } else if (i + 1 < text.size() && text[i + 1] != '\0') {
      const auto trail = static_cast<unsigned char>(text[++i]);
      const std::size_t at = t.leadOffsets + offset + trail;
      out.push_back(static_cast<char16_t>(at < t.words.size() ? t.words[at] : t.defaultUnit));
    } else {
      out.push_back(static_cast<char16_t>(t.defaultUnit));
    }
  }
  return out;
}

std::string Utf16ToCp936(std::u16string_view text) {
  const Table& t = TheTable();
  if (!t.loaded) return {};
  std::string out;
  for (const char16_t unit : text) {
    const std::uint16_t value = t.words[t.fromUnicode + unit];
    if (value > 0xFF) out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
  }
  return out;
}

}  // namespace automation::testing
