// WebSocket frames as the browser's socket delivers them, in pieces of any
// size: frames come out whole or the stream is refused, never a fault; the
// messages they make are the same however the bytes were cut, and a reader
// with a limit holds no more than it allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/base64.h"
#include "engine/protocol/websocket_frame.h"
#include "engine/protocol/websocket_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

// The messages of `stream` fed in pieces of `piece` bytes (0: all at once);
// false where the stream is refused.
bool Messages(const std::string& stream, std::size_t piece, std::vector<std::string>& messages) {
  engine::WsMessageAssembler assembler;
  std::string buffer;
  std::size_t offset = 0;
  for (std::size_t fed = 0; fed < stream.size() || fed == 0;) {
    const std::size_t take = piece == 0 ? stream.size() : std::min(piece, stream.size() - fed);
    buffer.append(stream, fed, take);
    fed += take;
    for (;;) {
      engine::WsFrame frame;
      const engine::WsParse parsed = engine::TakeFrame(buffer, offset, frame, 1 << 16);
      if (parsed == engine::WsParse::kError) return false;
      if (parsed == engine::WsParse::kNeedMore) break;
      std::string message;
      bool error = false;
      if (assembler.Add(std::move(frame), message, error)) messages.push_back(message);
      if (error) return false;
    }
    if (take == 0) break;
  }
  return true;
}

// What a reader with a small limit takes of `stream` fed in pieces of
// `piece` bytes (0: all at once), as kind and text; false where refused.
// Fed in pieces, it never holds more than one frame under the limit (or a
// control frame, up to 125 bytes) and a piece.
bool Bounded(const std::string& stream, std::size_t piece, std::vector<std::string>& items) {
  constexpr std::uint64_t kLimit = 64;
  engine::WsReader reader(kLimit);
  for (std::size_t fed = 0; fed < stream.size() || fed == 0;) {
    const std::size_t take = piece == 0 ? stream.size() : std::min(piece, stream.size() - fed);
    reader.Append(std::string_view(stream).substr(fed, take));
    fed += take;
    if (piece != 0) FUZZ_CHECK(reader.Held() <= std::max<std::uint64_t>(kLimit, 125) + 14 + piece);
    engine::WsReader::Item item;
    for (engine::WsParse parsed; (parsed = reader.Next(item)) != engine::WsParse::kNeedMore;) {
      if (parsed == engine::WsParse::kError) return false;
      FUZZ_CHECK(item.kind != engine::WsReader::Item::Kind::kMessage || item.text.size() <= kLimit);
      FUZZ_CHECK(item.kind != engine::WsReader::Item::Kind::kOversized ||
                 (item.size > kLimit && item.text.size() <= engine::WsReader::kHeadBytes));
      items.push_back(std::to_string(static_cast<int>(item.kind)) + ":" + item.text);
    }
    if (take == 0) break;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 17 + 1;
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> whole, cut;
  const bool wholeOk = Messages(stream, 0, whole);
  const bool cutOk = Messages(stream, piece, cut);
  FUZZ_CHECK(wholeOk == cutOk);
  FUZZ_CHECK(whole == cut);
  std::vector<std::string> boundedWhole, boundedCut;
  const bool boundedWholeOk = Bounded(stream, 0, boundedWhole);
  const bool boundedCutOk = Bounded(stream, piece, boundedCut);
  // A stream refused part way refuses at the same frame however it is cut;
  // what came before it is the same.
  FUZZ_CHECK(boundedWholeOk == boundedCutOk);
  FUZZ_CHECK(boundedWhole == boundedCut);

  // Our own frames read back as sent.
  std::string frame;
  engine::AppendClientFrame(engine::WsOpcode::kBinary, stream, 0x12345678u * data[0], frame);
  std::vector<std::string> echoed;
  FUZZ_CHECK(Messages(frame, piece, echoed) || stream.size() > (1 << 16));
  if (stream.size() <= (1 << 16)) FUZZ_CHECK(echoed.size() == 1 && echoed[0] == stream);

  std::string decoded;
  // What decodes holds as many characters as its bytes' own encoding (padding aside).
  if (base::Base64Decode(stream, decoded)) {
    std::string encoded = base::Base64Encode(decoded), given = stream;
    encoded.erase(encoded.find_last_not_of('=') + 1);
    given.erase(given.find_last_not_of('=') + 1);
    FUZZ_CHECK(encoded.size() == given.size());
  }
  FUZZ_CHECK(base::Base64Decode(base::Base64Encode(stream), decoded) && decoded == stream);
  return 0;
}
