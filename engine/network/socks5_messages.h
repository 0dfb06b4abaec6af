// The SOCKS5 messages (RFC 1928) and its username/password login (RFC 1929)
// as the engine's loopback relay speaks them: to the browser as a server
// without login, to the real proxy as a client with login. Pure code,
// tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace socks5 {

constexpr std::uint8_t kVersion = 5;
constexpr std::uint8_t kLoginVersion = 1;
constexpr std::uint8_t kMethodNoLogin = 0;
constexpr std::uint8_t kMethodLogin = 2;
constexpr std::uint8_t kNoAcceptableMethod = 0xFF;
constexpr std::uint8_t kCommandConnect = 1;
constexpr std::uint8_t kAddressIpv4 = 1;
constexpr std::uint8_t kAddressName = 3;
constexpr std::uint8_t kAddressIpv6 = 4;
// Reply codes.
constexpr std::uint8_t kSucceeded = 0;
constexpr std::uint8_t kGeneralFailure = 1;
constexpr std::uint8_t kNotAllowed = 2;
constexpr std::uint8_t kCommandNotSupported = 7;

// How far a buffer holds a message: all of it (`used` bytes), not yet all
// of it (read more), or something that is not this message.
enum class Parsed { kComplete, kIncomplete, kInvalid };

// Greeting: the login methods a client offers.
std::string Greeting(const std::vector<std::uint8_t>& methods);
Parsed ParseGreeting(const std::string& bytes, std::size_t& used, std::vector<std::uint8_t>& methods);

// The server's choice among them.
std::string MethodChoice(std::uint8_t method);
Parsed ParseMethodChoice(const std::string& bytes, std::size_t& used, std::uint8_t& method);

// Login request; false when the user name is empty or a field is longer
// than the 255 bytes its length byte can say.
bool Login(const std::string& user, const std::string& password, std::string& message);
// Login answer: `accepted` when the server's status is 0.
Parsed ParseLoginStatus(const std::string& bytes, std::size_t& used, bool& accepted);

// A request (CONNECT ...) or a reply: they share one layout, a code
// (command or reply code), an address and a port.
struct Addressed {
  std::uint8_t code = 0;
  std::uint8_t addressType = kAddressIpv4;
  std::string address;  // 4 or 16 raw bytes, or the name's bytes
  std::uint16_t port = 0;
};
// False when the address does not fit its type (a name of 1 to 255 bytes).
bool Compose(const Addressed& message, std::string& bytes);
Parsed ParseAddressed(const std::string& bytes, std::size_t& used, Addressed& message);

// A failure reply with the given code (the bound address left zero).
std::string FailureReply(std::uint8_t code);

}  // namespace socks5
}  // namespace engine
