// The updater's cipher: any stored text deciphers without fault, and every
// text (up to its first zero byte) comes back from its enciphered form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "updater/cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  updater::DecipherText(bytes);
  const std::string text = bytes.substr(0, bytes.find('\0'));
  FUZZ_CHECK(updater::DecipherText(updater::EncipherText(bytes)) == text);
  return 0;
}
