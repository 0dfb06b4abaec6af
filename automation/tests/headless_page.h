// A page in headless Chromium that runs scripts the way our page engine
// does: the script text is the body of a function, the answer is the
// returned value as text, and a script that throws answers "undefined".
// Chromium is driven over its debugging pipe (no port is opened), runs with
// a fresh profile folder, and is closed through the protocol.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace automation::testing {

// Code page 936 <-> UTF-8, as the product converts texts for the engine and back.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);

class HeadlessPage {
 public:
  // Null when Chromium is missing or does not answer.
  static std::unique_ptr<HeadlessPage> Start();
  HeadlessPage(const HeadlessPage&) = delete;
  HeadlessPage& operator=(const HeadlessPage&) = delete;
  ~HeadlessPage();

  // Replaces the page by this HTML (UTF-8) and waits for its load event.
  bool Show(const std::string& html);
  // Runs a script (code page 936) as the engine does; the answer in code page 936.
  std::string Run(const std::string& script);
  // Evaluates a JavaScript expression (UTF-8); its value as text (UTF-8).
  std::string Evaluate(const std::string& expression);
  // Console lines written since the last call, in code page 936.
  std::vector<std::string> TakeConsole();

 private:
  HeadlessPage() = default;
  bool Launch();
  nlohmann::json Call(const std::string& method, const nlohmann::json& params, bool inPage = true);
  bool ReadMessage(nlohmann::json& message, int timeoutMs);
  void Note(const nlohmann::json& event);
  void Shutdown();

  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string profile_;
  std::string buffer_;
  std::string session_;
  int nextId_ = 1;
  bool loaded_ = false;
  std::vector<std::string> console_;
};

}  // namespace automation::testing
