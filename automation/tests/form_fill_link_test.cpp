// The form-fill link end to end: a real page in the engine, linked by
// ConnectFormFillServer to the form-fill server of tools/ on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "automation/form_fill_client.h"
#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"
#include "tools/formfill-server/formfill_server.h"
#include "tools/formfill-server/page_messages.h"
#include "webview/tests/engine_fixture.h"
#include "webview/text_conversions.h"

namespace automation {
namespace {

using formfill::PageMessageKind;
using webview::testing::PumpFor;
using webview::testing::PumpUntil;

// What the server saw, in order of arrival (on the pages' threads).
class Recorder {
 public:
  formfill::FormFillServer::Events Events() {
    return {[this](int, const std::string&) { Add(linked_); },
            [this](int, const std::string& message) {
              const formfill::PageMessage page = formfill::ClassifyPageMessage(message);
              std::lock_guard<std::mutex> lock(mutex_);
              messages_.push_back({page.kind, webview::Utf8ToText(page.text.c_str()), GetTickCount()});
            },
            [this](int) { Add(closed_); },
            [this](int, const std::string& why) {
              std::lock_guard<std::mutex> lock(mutex_);
              dropped_.push_back(why);
            }};
  }
  // What the server refused or ended itself: a real page's link never is.
  std::vector<std::string> Dropped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
  }
  // The texts of messages of one kind (code page 936), in order.
  std::vector<std::string> Of(PageMessageKind kind) {
    std::vector<std::string> texts;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Message& m : messages_)
      if (m.kind == kind) texts.push_back(m.text);
    return texts;
  }
  std::size_t Count(PageMessageKind kind) { return Of(kind).size(); }
  // When the last message of the kind arrived (0: none yet).
  DWORD LastTime(PageMessageKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
      if (it->kind == kind) return it->time;
    return 0;
  }
  int Linked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return linked_;
  }
  int Closed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
  }

 private:
  struct Message {
    PageMessageKind kind;
    std::string text;
    DWORD time;
  };
  void Add(int& count) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count;
  }
  std::mutex mutex_;
  std::vector<Message> messages_;
  int linked_ = 0;
  int closed_ = 0;
  std::vector<std::string> dropped_;
};

// One window and view for the whole suite (a view costs seconds to make and
// to end); each test shows a page of its own and runs a server of its own.
// A program of the run directory with its standard input and output on
// pipes; its output is collected as it comes. Ends the program if it is
// still running at the end.
class PipedProgram {
 public:
  explicit PipedProgram(const std::wstring& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr;
    if (!CreatePipe(&childInput, &input_, &inherit, 0)) return;
    if (!CreatePipe(&output_, &childOutput, &inherit, 0)) {
      CloseHandle(childInput);
      return;
    }
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    std::wstring line = commandLine;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
      process_ = info.hProcess;
      CloseHandle(info.hThread);
    }
    CloseHandle(childInput);
    CloseHandle(childOutput);  // the child holds the only write end: reading ends with it
    reader_ = std::thread([this] {
      char buffer[4096];
      DWORD n = 0;
      while (ReadFile(output_, buffer, sizeof(buffer), &n, nullptr) && n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        output_text_.append(buffer, n);
      }
    });
  }
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;
  ~PipedProgram() {
    CloseInput();
    if (process_ && WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    if (reader_.joinable()) reader_.join();
    if (process_) CloseHandle(process_);
    CloseHandle(output_);
  }

  bool Started() const { return process_ != nullptr; }
  bool Write(const std::string& text) {
    DWORD written = 0;
    return input_ && WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
  void CloseInput() {
    if (input_) CloseHandle(input_);
    input_ = nullptr;
  }
  // What it wrote so far, line ends as "\n" (the C runtime writes CR LF).
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = output_text_;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }
  // The exit code once the program has ended within the time, else -1.
  // Its output is then all read: the program's end closes the pipe, and the
  // reader may still be taking its last lines when the process is gone.
  long ExitCode(DWORD timeoutMs) {
    DWORD code = 0;
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_, &code))
      return -1;
    if (reader_.joinable()) reader_.join();
    return static_cast<long>(code);
  }

 private:
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  HANDLE process_ = nullptr;
  std::mutex mutex_;
  std::string output_text_;
  std::thread reader_;
};

class FormFillLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = std::make_unique<webview::testing::TestWindow>(0, 0, 640, 480);
    host_ = std::make_unique<webview::WebViewHost>();
    wkeWebView view = 0;
    viewReady_ = window_->get() && host_->CreateView(window_->get(), false, view);
  }
  static void TearDownTestSuite() {
    host_->DestroyView();
    host_.reset();
    window_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(viewReady_);
    ASSERT_TRUE(pages_.Running());
    scriptHost_ = std::make_unique<WebViewScriptHost>(*host_);
    automation_ = std::make_unique<PageAutomation>(*scriptHost_);
    host_->OnConsole(&FormFillLinkTest::OnConsole, this);
    ASSERT_TRUE(server_.Start(0));
  }
  void TearDown() override {
    // The page goes first, so its timers cannot link it to the next test's
    // server should that get this port.
    host_->LoadUrl("about:blank");
    EXPECT_TRUE(PumpUntil([&] { return Evaluate("return location.href") == "about:blank"; }));
    host_->OnConsole(nullptr, nullptr);
    server_.Stop();
    EXPECT_EQ(recorder_.Dropped(), std::vector<std::string>{});
  }

  static void WKE_CALL OnConsole(wkeWebView, void* self, int, wkeString message, wkeString, unsigned, wkeString) {
    static_cast<FormFillLinkTest*>(self)->console_.push_back(webview::EngineStringToText(message));
  }
  int ConsoleLines(const std::string& start) {
    return static_cast<int>(std::count_if(console_.begin(), console_.end(), [&](const std::string& line) {
      return line.compare(0, start.size(), start) == 0;
    }));
  }

  // Serves the body (UTF-8) as a page at `path` and shows it.
  void Show(const std::string& body) {
    pages_.Serve("/page", testing_support::Page("text/html; charset=utf-8",
                                                "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" +
                                                    body + "</body></html>"));
    host_->LoadUrl(pages_.Url("/page"));
    ASSERT_TRUE(PumpUntil([&] {
      return host_->IsDocumentReady() && host_->IsLoadingCompleted() && Evaluate("return location.pathname") == "/page";
    }));
  }
  std::string Evaluate(const std::string& script) { return webview::testing::Evaluate(*host_, script); }

  // Links the shown page and waits for its announcement.
  void Link(const std::string& identifier) {
    const std::size_t before = recorder_.Count(PageMessageKind::kAnnouncement);
    automation_->ConnectFormFillServer(server_.Port(), identifier);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(PageMessageKind::kAnnouncement) > before; }));
    ASSERT_EQ(recorder_.Of(PageMessageKind::kAnnouncement).back(), identifier);
  }

  // The next answer after `before` answers, or "(none)".
  std::string NextAnswer(std::size_t before) {
    if (!PumpUntil([&] { return recorder_.Count(PageMessageKind::kAnswer) > before; }, 10000)) return "(none)";
    return recorder_.Of(PageMessageKind::kAnswer)[before];
  }
  // Sends a script (code page 936) through the server; its answer's value.
  std::string Ask(const std::string& script, int pieces = 1) {
    const std::size_t before = recorder_.Count(PageMessageKind::kAnswer);
    if (server_.SendScript(webview::TextToUtf8(script), pieces) != 1) return "(not sent)";
    return NextAnswer(before);
  }

  static inline std::unique_ptr<webview::testing::TestWindow> window_;
  static inline std::unique_ptr<webview::WebViewHost> host_;
  static inline bool viewReady_ = false;
  testing_support::HttpServer pages_;
  Recorder recorder_;
  formfill::FormFillServer server_{recorder_.Events()};
  std::unique_ptr<WebViewScriptHost> scriptHost_;
  std::unique_ptr<PageAutomation> automation_;
  std::vector<std::string> console_;
};

TEST_F(FormFillLinkTest, MessagesJoinDecodeRunAndAnswer) {
  Show("<p>page</p>");
  Link("page");
  // Raw messages as a server of any make may send them. A case without an
  // answer sends none: the next case's answer must be the very next one.
  struct Case {
    std::vector<std::string> messages;
    const char* answer;  // nullptr: the page sends no answer
  };
  const Case cases[] = {
      {{"1+", "2##"}, "3"},                                   // joined until the buffer ends with ##
      {{"'a##b'##"}, "a##b"},                                 // only the final two characters end it
      {{"var%20v=1##"}, "undefined"},                         // decoded, then run: a declaration's value
      {{"var%20v=1;v+1##"}, "2"},                             // it does declare v
      {{"typeof%20v##"}, "undefined"},                        // within that script only (eval in the handler)
      {{"undefined##"}, "undefined"},                         // a script of undefined value
      {{"'%E5%A1%AB'##"}, "填"},                              // UTF-8 escapes
      {{"throw%20new%20Error('x')##"}, nullptr},              // no answer for a throwing script
      {{"'%E0%A4%A'##"}, nullptr},                            // nor for one decodeURI refuses
      {{"1+", "1##"}, "2"},                                   // the buffer was emptied: the next script runs
      {{"fd_del+','+fd_str##"}, "true,fd_del+','+fd_str##"},  // the page's own state
      {{"'x'##"}, "x"},
  };
  for (const Case& c : cases) {
    const std::size_t before = recorder_.Count(PageMessageKind::kAnswer);
    for (const std::string& message : c.messages) ASSERT_EQ(server_.SendText(message), 1);
    if (c.answer) {
      EXPECT_EQ(NextAnswer(before), c.answer) << c.messages.back();
    }
  }
  EXPECT_EQ(recorder_.Count(PageMessageKind::kOther), 0u);
}

TEST_F(FormFillLinkTest, TheServerEncodesAndSplitsScripts) {
  Show("<p>page</p>");
  Link("page");
  const struct {
    const char* script;
    int pieces;
    const char* answer;
  } cases[] = {
      {"1+2", 1, "3"},
      {"'a##b'", 8, "a##b"},  // no piece may end the page's buffer early
      {"'x'//###", 11, "x"},  // a script ending in # keeps its own
      {"'填表 100% \"ok\" \\\\'", 1, "填表 100% \"ok\" \\"},
      {"'%23#'", 3, "%23#"},  // decodeURI leaves %23: # travels as itself
      {"[1,2].map(function(n){return n*2}).join('|')", 5, "2|4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.script, c.pieces), c.answer) << c.script << " in " << c.pieces;
}

TEST_F(FormFillLinkTest, TheIdentifierArrivesAsGivenAndTheNamesAreGlobal) {
  Show("<p>page</p>");
  // Quotes, a backslash, a line break and the placeholders' own texts.
  const std::string identifier = "a\"b'c\\d\r\n端口号 标识符 表";
  Link(identifier);
  EXPECT_EQ(Evaluate("return fiddler_form"), identifier);
  EXPECT_EQ(Ask("fiddler_form"), identifier);
  // Reachable by name from the page's global scope (the timers call them so).
  EXPECT_EQ(Evaluate("return ['fd_ws','fd_str','fiddler_form','fd_del','autoint','xtint','fd_timer','fd_conn',"
                     "'fd_xintiao','fd_wati','str_mid','find','finds','listdom','check','x_f']"
                     ".filter(function(n){ return !(n in window); }).join()"),
            "");
  EXPECT_EQ(Evaluate("return typeof fd_conn + typeof fd_xintiao + typeof fd_wati + (fd_ws instanceof WebSocket)"),
            "functionfunctionfunctiontrue");
  EXPECT_EQ(Evaluate("return fd_ws.url"), "ws://127.0.0.1:" + std::to_string(server_.Port()) + "/echo");
  EXPECT_EQ(Evaluate("return String(autoint)"), "0");
  EXPECT_TRUE(PumpUntil([&] { return ConsoleLines("【填表】连接到填表服务器成功：undefined") == 1; }));
  EXPECT_EQ(ConsoleLines("【填表】正在尝试填表连接"), 1);
}

TEST_F(FormFillLinkTest, HeartbeatsAndALostLinkComesBack) {
  Show("<p>page</p>");
  Link("back");
  const DWORD linked = GetTickCount();
  ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(PageMessageKind::kHeartbeat) > 0; }, 7000));
  const DWORD beat = recorder_.LastTime(PageMessageKind::kHeartbeat) - linked;
  EXPECT_GE(beat, 4500u);
  EXPECT_LE(beat, 5800u);

  const int port = server_.Port();
  server_.Stop();
  ASSERT_TRUE(PumpUntil([&] { return ConsoleLines("【填表】断开连接，正常重试") == 1; }));
  PumpFor(1500);  // a few failed attempts meanwhile, none starting a timer of its own
  ASSERT_TRUE(server_.Start(port));
  const DWORD restarted = GetTickCount();
  ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(PageMessageKind::kAnnouncement) == 2; }, 5000));
  EXPECT_LE(recorder_.LastTime(PageMessageKind::kAnnouncement) - restarted, 1600u);
  EXPECT_EQ(recorder_.Of(PageMessageKind::kAnnouncement).back(), "back");
  EXPECT_EQ(Ask("6*7"), "42");
  EXPECT_EQ(Evaluate("return String(autoint)"), "0");
  EXPECT_EQ(ConsoleLines("【填表】断开连接，正常重试"), 1);
  const int tries = ConsoleLines("【填表】正在尝试填表连接");
  EXPECT_GE(tries, 3);  // the first, then about one a second
  EXPECT_LE(tries, 6);
  // The link opened by the reconnect timer reports its (positive) id.
  EXPECT_EQ(ConsoleLines("【填表】连接到填表服务器成功：undefined"), 1);
  EXPECT_EQ(ConsoleLines("【填表】连接到填表服务器成功："), 2);
  PumpFor(1200);
  EXPECT_EQ(ConsoleLines("【填表】正在尝试填表连接"), tries);  // the timer stopped
}

TEST_F(FormFillLinkTest, AFirstAttemptWithNoServerIsNotRetried) {
  Show("<p>page</p>");
  const int port = server_.Port();
  server_.Stop();
  automation_->ConnectFormFillServer(port, "alone");
  ASSERT_TRUE(PumpUntil([&] { return Evaluate("return String(fd_ws.readyState)") == "3"; }));  // closed
  ASSERT_TRUE(server_.Start(port));
  PumpFor(2500);
  EXPECT_EQ(recorder_.Linked(), 0);
  EXPECT_EQ(ConsoleLines("【填表】正在尝试填表连接"), 1);
  EXPECT_EQ(ConsoleLines("【填表】断开连接，正常重试"), 0);
  EXPECT_EQ(Evaluate("return String(autoint)"), "undefined");
}

TEST_F(FormFillLinkTest, AFrameLinksOnceItsAddressNamesIt) {
  pages_.Serve("/frame", testing_support::Page("text/html", "<p>frame</p>"));
  Show("<iframe src=\"/frame#fd=inner#\"></iframe><iframe src=\"/frame\"></iframe>");
  ASSERT_TRUE(PumpUntil([&] {
    return Evaluate(
               "return frames.length == 2 && frames[0].document.readyState == 'complete' && "
               "frames[1].document.readyState == 'complete'") == "true";
  }));
  const std::string client = FormFillClient(server_.Port(), "top's");
  automation_->RunInFrameWindow("0", client);
  ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(PageMessageKind::kAnnouncement) == 1; }, 5000));
  EXPECT_EQ(recorder_.Of(PageMessageKind::kAnnouncement)[0], "inner");

  automation_->RunInFrameWindow("1", client);
  PumpFor(1200);
  EXPECT_EQ(recorder_.Linked(), 1);  // no "#fd=" yet: it waits
  Evaluate("frames[1].location.hash = '#fd=later#'");
  ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(PageMessageKind::kAnnouncement) == 2; }, 3000));
  EXPECT_EQ(recorder_.Of(PageMessageKind::kAnnouncement)[1], "later");
  EXPECT_EQ(Evaluate("return frames[1].fiddler_form + ',' + String(frames[1].autoint)"), "later,0");
  EXPECT_EQ(Evaluate("return typeof window.fd_conn"), "undefined");  // the top page was not touched
}

TEST_F(FormFillLinkTest, TheLinksFindersDifferFromTheLibrarys) {
  Show(
      "<p id=\"a\" class=\"a\">both</p><p class=\"a\">later</p><p data-k=\"7\">seven</p><p>p3</p>"
      "<iframe name=\"f1\" srcdoc=\"<p id='in'>inner</p>\"></iframe>");
  ASSERT_TRUE(PumpUntil([&] { return Evaluate("return frames[0].document.readyState") == "complete"; }));
  Link("finders");
  const struct {
    const char* script;
    const char* answer;
  } cases[] = {
      {"finds('p==a',0,'').innerText", "both"},
      {"finds('p==a',1,'').innerText", "later"},  // each element counts once (the library: both again)
      {"String(finds('p==a'))", "undefined"},     // no nick: an attribute named undefined
      {"finds('p==7',0,'data-k').innerText", "seven"},
      {"finds('p==3').innerText", "p3"},  // a number picks a position
      {"find(document,'p==later',0,'').className", "a"},
      {"String(find(undefined,'p==a'))", "undefined"},
      {"x_f('f1').getElementById('in').innerText", "inner"},
      {"x_f('nosuch|0').getElementById('in').innerText", "inner"},  // an unmatched name is passed over
      {"x_f('nosuch') === document", "true"},
      {"str_mid('a[b]c[d]', '[', ']')", "b"},
      {"String(str_mid('abc', '[', ']'))", "undefined"},
      {"listdom('p', 'a')", "2"},
      {"check(document.getElementById('a'), 'a')", "true"},
      {"typeof x_f2 + typeof str_mid_all", "undefinedundefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.script), c.answer) << c.script;
  EXPECT_TRUE(PumpUntil([&] { return ConsoleLines("框架标志符:nosuch,数量:1") == 2; }));
  EXPECT_EQ(ConsoleLines("框架标志符:f1,数量:1"), 1);
  EXPECT_EQ(ConsoleLines("符合的name:"), 0);
}

TEST_F(FormFillLinkTest, TheToolDrivesALinkedPageByHand) {
  Show("<p>page</p>");
  const int port = server_.Port();
  server_.Stop();  // the tool takes the port
  PipedProgram tool(L"\"" + webview::TextToWideString(testing_support::RunDirectory()) + L"\\formfill-server.exe\" " +
                    std::to_wstring(port) + L" 3");
  ASSERT_TRUE(tool.Started());
  // The tool listens soon after it starts; a first attempt before that is
  // not retried, so try until the page links.
  const std::string linked = "[1] csh->工具 1\n";
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (tool.Output().find(linked) != std::string::npos) return true;
        if (Evaluate("return window.fd_ws ? String(fd_ws.readyState) : '3'") == "3")
          automation_->ConnectFormFillServer(port, "工具 1");
        return false;
      },
      20000))
      << tool.Output();
  // Lines are scripts in code page 936, split over three messages; a line
  // naming links goes to those only (none here: "@2" names no link).
  ASSERT_TRUE(tool.Write("@工具%201 '表' + (1+2)\r\n@2 'not sent'\n'a##b'\n"));
  EXPECT_TRUE(PumpUntil([&] { return tool.Output().find("[1] dat->a##b<-dat\n") != std::string::npos; }))
      << tool.Output();
  tool.CloseInput();
  EXPECT_EQ(tool.ExitCode(10000), 0);
  const std::string output = tool.Output();
  EXPECT_EQ(output.substr(output.find(linked)), linked + "[1] dat->表3<-dat\n[1] dat->a##b<-dat\n[1] closed\n");
  // Any origin may link without --origin, and the operator sees which did.
  EXPECT_NE(output.find("[1] linked from http://127.0.0.1:" + std::to_string(pages_.Port()) + "\n"), std::string::npos)
      << output;
}

}  // namespace
}  // namespace automation
