// Reads one protocol message. The browser writes page text as it is, and
// page text may hold half of a UTF-16 pair (a string cut inside an emoji, a
// title set so): JSON readers reject "\ud83d" without its pair, which would
// lose the whole message, an answer included. Such a half reads as U+FFFD.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The message, or a discarded value when the text is not JSON.
nlohmann::json ParseProtocolMessage(const std::string& text);

// The text with every escaped lone surrogate ("\ud83d" without its low half,
// or a low half alone) written as "\ufffd"; other text is left as it is.
std::string ReplaceLoneSurrogateEscapes(const std::string& text);

}  // namespace engine
