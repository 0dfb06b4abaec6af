// Standard base64 (RFC 4648, with padding), as the DevTools protocol carries
// bodies, pictures and keys.
#pragma once
#include <string>
#include <string_view>

namespace base {

std::string Base64Encode(std::string_view bytes);
// Decodes standard base64; false on a malformed input.
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace base
