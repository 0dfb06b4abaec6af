// A caller's text inserted into a page script's string literal. For any
// bytes, the composed literal, converted as the product converts a script
// for the engine (code page 936 to UTF-16 by the system's table, UTF-16 to
// UTF-8 by the engine), parses as exactly one string literal whose value is
// the caller's text. A real JavaScript parser judges it: node, started once
// as a child that answers one line per case (script_literal_check.js).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "automation/gbk_chars.h"
#include "automation/script_literal.h"
#include "automation/tests/code_page_936.h"
#include "engine/support/text_utf.h"
#include "fuzz/fuzz_check.h"

namespace {

// The node child: cases go to its standard input, answers come from its output.
struct Judge {
  FILE* toNode = nullptr;
  FILE* fromNode = nullptr;
};

Judge StartJudge() {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::abort();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execlp("node", "node", "--expose-internals", KELO_FUZZ_DIR "/script_literal_check.js", nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // The child ends when the fuzzer's end closes its input.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  signal(SIGPIPE, SIG_IGN);
  return {fdopen(in[1], "w"), fdopen(out[0], "r")};
}

// The judge's answer; empty when node has gone.
std::string AskOnce(const Judge& judge, const std::string& line) {
  if (std::fwrite(line.data(), 1, line.size(), judge.toNode) != line.size() || std::fflush(judge.toNode) != 0)
    return {};
  std::string answer;
  for (int c; (c = std::fgetc(judge.fromNode)) != EOF && c != '\n';) answer += static_cast<char>(c);
  return answer;
}

// A judge that has gone (node ended under the machine's load, say) is
// started again once for the case; the case fails only when the new one gives no answer either.
std::string Ask(const std::string& script, const std::string& value) {
  static Judge judge = StartJudge();
  const std::string line = nlohmann::json{{"script", script}, {"value", value}}.dump() + "\n";
  std::string answer = AskOnce(judge, line);
  if (answer.empty()) {
    std::fclose(judge.toNode);
    std::fclose(judge.fromNode);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    judge = StartJudge();
    answer = AskOnce(judge, line);
  }
  return answer;
}

// The page's value of the caller's text: a lead byte without its trail byte
// cannot reach the page as itself and is "?"; the rest as the system converts it.
std::string ExpectedValue(const std::string& text) {
  std::string shown;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = automation::GbkCharLength(text, pos);
    shown += automation::IsStrayLeadByte(text, pos) ? std::string("?") : text.substr(pos, length);
    pos += length;
  }
  return engine::Utf16ToUtf8(automation::testing::Cp936ToUtf16(shown));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!automation::testing::CodePage936Loaded()) {
    std::fprintf(stderr, "no code page 936 table at %s\n", automation::testing::kCodePage936Table);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char quote = data[0] % 2 ? '"' : '\'';
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string composed = quote + automation::LiteralContent(text, quote) + quote;
  const std::string script = engine::Utf16ToUtf8(automation::testing::Cp936ToUtf16(composed));
  const std::string answer = Ask(script, ExpectedValue(text));
  if (answer != "ok") {
    std::fprintf(stderr, "the literal %s\n", answer.c_str());
    std::abort();
  }
  return 0;
}
