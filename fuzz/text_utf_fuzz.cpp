// The text conversions on any bytes and any UTF-16 units: UTF-8 that
// IsUtf8 accepts decodes exactly (and round-trips), other bytes become
// U+FFFD without losing what follows, and what is written is always UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/support/text_utf.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string decoded = engine::Utf8ToUtf16(bytes);
  const std::string reencoded = engine::Utf16ToUtf8(decoded);
  FUZZ_CHECK(engine::IsUtf8(reencoded));
  if (engine::IsUtf8(bytes)) {
    FUZZ_CHECK(reencoded == bytes);
  } else {
    FUZZ_CHECK(decoded.find(u'\uFFFD') != std::u16string::npos);
  }
  // Every byte gives at least one unit's worth: nothing after a fault is dropped.
  FUZZ_CHECK(decoded.size() * 4 >= size);
  // The bytes read as UTF-16 units, surrogates unpaired as they come.
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  const std::string written = engine::Utf16ToUtf8(units);
  FUZZ_CHECK(engine::IsUtf8(written));
  FUZZ_CHECK(engine::Utf8ToUtf16(written).size() == units.size());
  engine::UndeclaredCharset(bytes, "GBK");
  return 0;
}
