// The form-fill link's wire core: whatever bytes a page (or anything else
// that connects) sends, in whatever pieces they arrive, the server answers
// the same, and no message it hands over is larger than its cap. The input's first byte picks how the rest is cut into
// pieces; the rest goes once whole and once in those pieces, and the two runs must agree on every byte sent, every
// message and the moment the link opens or ends. The page's messages are classified and every message composed for a
// page decodes to what was sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/formfill-server/link_protocol.h"
#include "tools/formfill-server/page_messages.h"
#include "tools/formfill-server/script_messages.h"

namespace {

struct Run {
  std::string sent;
  std::vector<std::string> messages;
  bool linked = false;
  bool ended = false;
  std::string why;
};

// Feeds `stream` in pieces of the sizes `cut` gives (cycled), folding the
// outputs together. The seeds' requests name port 8080.
Run Feed(std::string_view stream, std::string_view cut, const formfill::LinkAccess& access, std::size_t maxMessage) {
  formfill::LinkProtocol link(access, maxMessage);
  Run run;
  std::size_t at = 0, turn = 0;
  while (at < stream.size() && !run.ended) {
    std::size_t piece = stream.size() - at;
    if (!cut.empty()) piece = std::min<std::size_t>(piece, 1 + static_cast<std::uint8_t>(cut[turn++ % cut.size()]));
    formfill::LinkOutput out = link.Receive(stream.substr(at, piece));
    at += piece;
    run.sent += out.send;
    for (std::string& message : out.messages) run.messages.push_back(std::move(message));
    if (out.linked) {
      FUZZ_CHECK(!run.linked);  // once only
      run.linked = true;
    }
    FUZZ_CHECK(link.Linked() == (run.linked && !out.end));
    run.ended = out.end;
    run.why = out.why;
  }
  if (run.ended) FUZZ_CHECK(link.Receive("x").end);
  return run;
}

// The classification never invents text: it is the whole message or a part
// of it between its markers.
void CheckClassified(const std::string& message) {
  const formfill::PageMessage page = formfill::ClassifyPageMessage(message);
  FUZZ_CHECK(page.text.size() <= message.size());
  FUZZ_CHECK(message.find(page.text) != std::string::npos);
}

// What the server composes for a page joins to the encoded script and "##",
// and no earlier message leaves the page's buffer ending in "##".
void CheckComposed(std::string_view script, int pieces) {
  const std::vector<std::string> messages = formfill::ScriptMessages(script, pieces);
  FUZZ_CHECK(!messages.empty());
  std::string joined;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    joined += messages[i];
    const bool endsInMarks = joined.size() >= 2 && joined.compare(joined.size() - 2, 2, "##") == 0;
    FUZZ_CHECK(endsInMarks == (i + 1 == messages.size()));
  }
  FUZZ_CHECK(joined == formfill::EncodeUri(script) + "##");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cutLength = static_cast<std::uint8_t>(input[0]) % 8;
  const std::string_view cut = input.substr(1, std::min(cutLength, size - 1));
  const std::string_view stream = input.substr(1 + cut.size());

  // The first byte's other bits pick who may link and the message cap.
  formfill::LinkAccess access{8080, {}};
  if (input[0] & 0x08) access.origins = {"http://127.0.0.1:8080", "https://a.example"};
  const std::size_t maxMessage = std::size_t{64} << ((static_cast<std::uint8_t>(input[0]) >> 4) & 7);

  const Run whole = Feed(stream, {}, access, maxMessage);
  const Run pieces = Feed(stream, cut.empty() ? std::string_view("\0", 1) : cut, access, maxMessage);
  FUZZ_CHECK(whole.sent == pieces.sent);
  FUZZ_CHECK(whole.messages == pieces.messages);
  FUZZ_CHECK(whole.linked == pieces.linked);
  FUZZ_CHECK(whole.ended == pieces.ended);
  FUZZ_CHECK(whole.why == pieces.why);
  for (const std::string& message : whole.messages) FUZZ_CHECK(message.size() <= maxMessage);
  if (!whole.linked) FUZZ_CHECK(whole.messages.empty());

  for (const std::string& message : whole.messages) CheckClassified(message);
  CheckClassified(std::string(stream));
  CheckComposed(stream, 1 + static_cast<std::uint8_t>(input[0]) % 5);
  return 0;
}
