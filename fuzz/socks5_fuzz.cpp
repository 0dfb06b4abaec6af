// SOCKS5 messages from the browser and from the proxy: any bytes parse or
// are refused without fault, a complete message never claims more bytes
// than there are, and what we compose parses back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network/socks5_messages.h"
#include "fuzz/fuzz_check.h"

using engine::socks5::Parsed;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t used = 0;
  std::vector<std::uint8_t> methods;
  if (engine::socks5::ParseGreeting(bytes, used, methods) == Parsed::kComplete) {
    FUZZ_CHECK(used <= size);
    FUZZ_CHECK(engine::socks5::Greeting(methods) == bytes.substr(0, used));
  }
  std::uint8_t method = 0;
  if (engine::socks5::ParseMethodChoice(bytes, used, method) == Parsed::kComplete) FUZZ_CHECK(used <= size);
  bool accepted = false;
  if (engine::socks5::ParseLoginStatus(bytes, used, accepted) == Parsed::kComplete) FUZZ_CHECK(used <= size);
  engine::socks5::Addressed message;
  if (engine::socks5::ParseAddressed(bytes, used, message) == Parsed::kComplete) {
    FUZZ_CHECK(used <= size);
    std::string composed;
    FUZZ_CHECK(engine::socks5::Compose(message, composed));
    std::size_t again = 0;
    engine::socks5::Addressed reread;
    FUZZ_CHECK(engine::socks5::ParseAddressed(composed, again, reread) == Parsed::kComplete);
    FUZZ_CHECK(again == composed.size() && reread.address == message.address && reread.port == message.port &&
               reread.code == message.code && reread.addressType == message.addressType);
  }
  // A login of the input's two halves.
  std::string login;
  const std::string user = bytes.substr(0, size / 2), password = bytes.substr(size / 2);
  if (engine::socks5::Login(user, password, login))
    FUZZ_CHECK(!user.empty() && user.size() <= 255 && password.size() <= 255 &&
               login.size() == 3 + user.size() + password.size());
  return 0;
}
