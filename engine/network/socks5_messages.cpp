/*
 * Builds and reads the SOCKS5 handshake messages as raw byte strings, without touching a socket.
 * The parsers look at a buffer that may still be filling: they answer kIncomplete until the whole
 * message is there, and kInvalid as soon as a byte they check rules it out. They set `used` and
 * their results only on kComplete, so a caller can parse the same buffer again after each read and
 * then drop `used` bytes.
 */
#include "engine/network/socks5_messages.h"

namespace engine {
namespace socks5 {

namespace {

// Where char is signed, a byte of 0x80 or more would otherwise come out negative and spoil lengths
// and comparisons.
std::uint8_t At(const std::string& bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

}  // namespace

std::string Greeting(const std::vector<std::uint8_t>& methods) {
  std::string bytes{static_cast<char>(kVersion), static_cast<char>(methods.size())};
  for (std::uint8_t m : methods) bytes += static_cast<char>(m);
  return bytes;
}

Parsed ParseGreeting(const std::string& bytes, std::size_t& used, std::vector<std::uint8_t>& methods) {
  if (bytes.size() < 2) return bytes.empty() || At(bytes, 0) == kVersion ? Parsed::kIncomplete : Parsed::kInvalid;
  if (At(bytes, 0) != kVersion || At(bytes, 1) == 0) return Parsed::kInvalid;
  const std::size_t count = At(bytes, 1);
  // For example 05 02 00 02 offers two methods and is whole at 2 + 2 = 4 bytes; with three bytes
  // it is still incomplete.
  if (bytes.size() < 2 + count) return Parsed::kIncomplete;
  methods.assign(bytes.begin() + 2, bytes.begin() + 2 + count);
  used = 2 + count;
  return Parsed::kComplete;
}

std::string MethodChoice(std::uint8_t method) {
  return std::string{static_cast<char>(kVersion), static_cast<char>(method)};
}

Parsed ParseMethodChoice(const std::string& bytes, std::size_t& used, std::uint8_t& method) {
  if (!bytes.empty() && At(bytes, 0) != kVersion) return Parsed::kInvalid;
  if (bytes.size() < 2) return Parsed::kIncomplete;
  method = At(bytes, 1);
  used = 2;
  return Parsed::kComplete;
}

bool Login(const std::string& user, const std::string& password, std::string& message) {
  // Each length must fit its single byte; an empty password is allowed and is sent as length 0.
  if (user.empty() || user.size() > 255 || password.size() > 255) return false;
  message.clear();
  message += static_cast<char>(kLoginVersion);
  message += static_cast<char>(user.size());
  message += user;
  message += static_cast<char>(password.size());
  message += password;
  return true;
}

Parsed ParseLoginStatus(const std::string& bytes, std::size_t& used, bool& accepted) {
  if (!bytes.empty() && At(bytes, 0) != kLoginVersion) return Parsed::kInvalid;
  if (bytes.size() < 2) return Parsed::kIncomplete;
  accepted = At(bytes, 1) == 0;
  used = 2;
  return Parsed::kComplete;
}

bool Compose(const Addressed& message, std::string& bytes) {
  bytes = {static_cast<char>(kVersion), static_cast<char>(message.code), 0, static_cast<char>(message.addressType)};
  switch (message.addressType) {
    case kAddressIpv4:
      if (message.address.size() != 4) return false;
      break;
    case kAddressIpv6:
      if (message.address.size() != 16) return false;
      break;
    case kAddressName:
      if (message.address.empty() || message.address.size() > 255) return false;
      // Only a name carries a length byte; the two IP types have a fixed size, checked above.
      bytes += static_cast<char>(message.address.size());
      break;
    default:
      return false;
  }
  bytes += message.address;
  // The port goes high byte first: 443 is sent as 01 BB.
  bytes += static_cast<char>(message.port >> 8);
  bytes += static_cast<char>(message.port & 0xFF);
  return true;
}

Parsed ParseAddressed(const std::string& bytes, std::size_t& used, Addressed& message) {
  // Version, code, reserved zero byte, address type, then the address.
  if (!bytes.empty() && At(bytes, 0) != kVersion) return Parsed::kInvalid;
  // Checked before the length, so a wrong byte is refused at once rather than after waiting for
  // more.
  if (bytes.size() > 2 && At(bytes, 2) != 0) return Parsed::kInvalid;
  if (bytes.size() < 4) return Parsed::kIncomplete;
  std::size_t start = 4, length = 0;
  switch (At(bytes, 3)) {
    case kAddressIpv4:
      length = 4;
      break;
    case kAddressIpv6:
      length = 16;
      break;
    case kAddressName:
      if (bytes.size() < 5) return Parsed::kIncomplete;
      length = At(bytes, 4);
      if (length == 0) return Parsed::kInvalid;
      start = 5;
      break;
    default:
      return Parsed::kInvalid;
  }
  // The 2 is the port: an IPv4 message takes 4 + 4 + 2 = 10 bytes, one with a five-letter name 5 +
  // 5 + 2 = 12.
  if (bytes.size() < start + length + 2) return Parsed::kIncomplete;
  message.code = At(bytes, 1);
  message.addressType = At(bytes, 3);
  message.address = bytes.substr(start, length);
  message.port = static_cast<std::uint16_t>(At(bytes, start + length) << 8 | At(bytes, start + length + 1));
  used = start + length + 2;
  return Parsed::kComplete;
}

std::string FailureReply(std::uint8_t code) {
  Addressed reply;
  reply.code = code;
  // Four zero bytes fit the default IPv4 type, so Compose cannot fail here and its result needs no
  // check.
  reply.address.assign(4, '\0');
  std::string bytes;
  Compose(reply, bytes);
  return bytes;
}

}  // namespace socks5
}  // namespace engine
