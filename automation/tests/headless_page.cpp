/*
 * Drives a headless Chromium from a test by exchanging JSON messages, each ended by a zero byte,
 * over two pipes. Start launches the browser and attaches to its page; after that Show loads a
 * document and Run evaluates scripts in it, converting between code page 936 and UTF-8 at the
 * edge. Requests go through Call, which reads until its own reply arrives and hands what it meets
 * on the way to Note. No thread reads in the background, so the load flag and the console lines
 * change only while Call or Show is reading.
 */
#include "automation/tests/headless_page.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "automation/tests/code_page_936.h"
#include "engine/support/text_utf.h"

namespace automation::testing {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
// Limits the wait for one message, not for a whole call: each event that arrives first starts a
// new wait.
constexpr int kReplyTimeoutMs = 20000;

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The casts keep bytes above 0x7F from being sign-extended over their neighbours. A lone "a"
    // (0x61) gives 0x610000, so digits 24 and 16, then padding: "YQ==".
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
  }
  return out;
}

// Moves `fd` to `target` in a child about to exec, without the close-on-exec flag.
void PlaceDescriptor(int fd, int target) {
  // The detour through a number of 10 or more matters when `fd` already equals `target`: dup2 onto
  // itself does nothing and would leave close-on-exec set, so exec would close the pipe.
  const int high = fcntl(fd, F_DUPFD, 10);
  dup2(high, target);
  close(high);
}

}  // namespace

// The product's path: code page 936 to UTF-16 by the system, UTF-16 to the
// browser's UTF-8 by the engine, and back the same way.
std::string GbkToUtf8(const std::string& gbk) { return engine::Utf16ToUtf8(Cp936ToUtf16(gbk)); }
std::string Utf8ToGbk(const std::string& utf8) { return Utf16ToCp936(engine::Utf8ToUtf16(utf8)); }

// Returns null if the browser cannot be executed or the launch fails at any step; the destructor
// then clears up whatever Launch had got to.
std::unique_ptr<HeadlessPage> HeadlessPage::Start() {
  if (access(kChromium, X_OK) != 0) return nullptr;
  std::unique_ptr<HeadlessPage> page(new HeadlessPage);
  if (!page->Launch()) return nullptr;
  return page;
}

bool HeadlessPage::Launch() {
  signal(SIGPIPE, SIG_IGN);  // a browser that died must fail a write, not end the test
  char profile[] = "/tmp/kelo-automation-chromium-XXXXXX";
  if (!mkdtemp(profile)) return false;
  profile_ = profile;
  int toChild[2];
  int fromChild[2];
  // Close-on-exec keeps the original pipe ends out of the browser. If it inherited the write end
  // of its own input, it would not see that input end when this side closes.
  if (pipe2(toChild, O_CLOEXEC) != 0) return false;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return false;
  }
  const std::string profileFlag = "--user-data-dir=" + profile_;
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);  // its own group: the browser's helpers can be found by this id
    // With --remote-debugging-pipe, Chromium reads commands from descriptor 3 and writes replies
    // and events to 4.
    PlaceDescriptor(toChild[0], 3);
    PlaceDescriptor(fromChild[1], 4);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    const char* argv[] = {kChromium,
                          "--headless",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--remote-debugging-pipe",
                          profileFlag.c_str(),
                          "about:blank",
                          nullptr};
    execv(kChromium, const_cast<char* const*>(argv));
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the test
    // process.
    _exit(127);
  }
  // While this process held the browser's write end, a dead browser would not show up as end of
  // file in ReadMessage.
  close(toChild[0]);
  close(fromChild[1]);
  toBrowser_ = toChild[1];
  fromBrowser_ = fromChild[0];
  if (pid_ < 0) return false;
  // Set on both sides of the fork because either process may run first; the group must exist
  // before Shutdown signals it.
  setpgid(pid_, pid_);

  const nlohmann::json targets = Call("Target.getTargets", nlohmann::json::object(), false);
  std::string targetId;
  for (const auto& info : targets.value("targetInfos", nlohmann::json::array()))
    if (info.value("type", "") == "page") targetId = info.value("targetId", "");
  if (targetId.empty()) return false;
  // These first calls address the browser itself, as there is no session yet. Flattened mode lets
  // later requests carry the session id as a plain member.
  const nlohmann::json attached = Call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, false);
  session_ = attached.value("sessionId", "");
  if (session_.empty()) return false;
  // Without these two the browser sends neither the load event that Show waits for nor the console
  // events.
  Call("Page.enable", nlohmann::json::object());
  Call("Runtime.enable", nlohmann::json::object());
  return true;
}

HeadlessPage::~HeadlessPage() { Shutdown(); }

void HeadlessPage::Shutdown() {
  if (pid_ > 0) {
    Call("Browser.close", nlohmann::json::object(), false);
    bool ended = false;
    // Allows about 10 seconds (200 waits of 50 ms) for a normal exit before the whole group is
    // killed.
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    // Helpers of the browser end with it; give them a moment, then make sure.
    for (int i = 0; i < 40 && kill(-pid_, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Signal 0 only tests whether the group still has members.
    if (kill(-pid_, 0) == 0) kill(-pid_, SIGKILL);
    pid_ = -1;
  }
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
  toBrowser_ = fromBrowser_ = -1;
  if (!profile_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
    profile_.clear();
  }
}

// Gives the next message, keeping any bytes beyond it in buffer_ for later calls. False means time
// ran out or the pipe ended. Text that is not JSON still returns true with a discarded value,
// which is why callers test is_object.
bool HeadlessPage::ReadMessage(nlohmann::json& message, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      message = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
      buffer_.erase(0, end + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fromBrowser_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline check above decides.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[65536];
    const ssize_t got = read(fromBrowser_, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

void HeadlessPage::Note(const nlohmann::json& event) {
  const std::string method = event.value("method", "");
  if (method == "Page.loadEventFired") loaded_ = true;
  if (method == "Runtime.consoleAPICalled") {
    std::string line;
    for (const auto& arg : event["params"].value("args", nlohmann::json::array())) {
      if (!line.empty()) line += ' ';
      // Objects and undefined arrive without a value, so their description stands in. Strings are
      // added unquoted: console.log("a", 1) becomes "a 1".
      const auto& value = arg.contains("value") ? arg["value"] : arg.value("description", nlohmann::json(""));
      line += value.is_string() ? value.get<std::string>() : value.dump();
    }
    console_.push_back(Utf8ToGbk(line));
  }
}

// Returns the reply's result, or an empty object on a failed write, a timeout or an error reply. A
// late reply to an earlier call has another id and no method, so Note ignores it.
nlohmann::json HeadlessPage::Call(const std::string& method, const nlohmann::json& params, bool inPage) {
  if (toBrowser_ < 0) return nlohmann::json::object();
  const int id = nextId_++;
  nlohmann::json request{{"id", id}, {"method", method}, {"params", params}};
  if (inPage) request["sessionId"] = session_;
  const std::string bytes = request.dump() + '\0';
  // A pipe may take only part of a long request at a time.
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t wrote = write(toBrowser_, bytes.data() + sent, bytes.size() - sent);
    if (wrote <= 0) return nlohmann::json::object();
    sent += static_cast<size_t>(wrote);
  }
  nlohmann::json message;
  while (ReadMessage(message, kReplyTimeoutMs)) {
    if (message.is_object() && message.value("id", 0) == id)
      return message.contains("result") ? message["result"] : nlohmann::json::object();
    if (message.is_object()) Note(message);
  }
  return nlohmann::json::object();
}

bool HeadlessPage::Show(const std::string& html) {
  // Cleared before navigating, since the load event may already be read inside Call, ahead of the
  // reply; the loop below then has nothing to wait for.
  loaded_ = false;
  // Base64 spares the page text from URL escaping, where a # would otherwise start a fragment.
  Call("Page.navigate", {{"url", "data:text/html;charset=utf-8;base64," + Base64(html)}});
  nlohmann::json message;
  while (!loaded_ && ReadMessage(message, kReplyTimeoutMs))
    if (message.is_object()) Note(message);
  console_.clear();
  return loaded_;
}

// Takes and returns UTF-8. Strings come back bare and other values as JSON; an exception, a failed
// call and a result without a value all give "undefined".
std::string HeadlessPage::Evaluate(const std::string& expression) {
  const nlohmann::json reply = Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
  if (reply.contains("exceptionDetails") || !reply.contains("result")) return "undefined";
  const auto& value = reply["result"];
  if (!value.contains("value")) return "undefined";
  return value["value"].is_string() ? value["value"].get<std::string>() : value["value"].dump();
}

std::string HeadlessPage::Run(const std::string& script) {
  // The function wrapper lets a script use return and keeps its var names local. The line break
  // stops a trailing // comment from swallowing the closing brackets.
  return Utf8ToGbk(Evaluate("String((function(){" + GbkToUtf8(script) + "\n})())"));
}

std::vector<std::string> HeadlessPage::TakeConsole() {
  // Console events may trail the reply of the run that caused them.
  Call("Runtime.evaluate", {{"expression", "0"}});
  std::vector<std::string> lines;
  // Leaves console_ empty, so each line is handed out once.
  lines.swap(console_);
  return lines;
}

}  // namespace automation::testing
