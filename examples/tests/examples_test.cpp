// The examples, built against the installed package, run as a user runs
// them: against pages served on 127.0.0.1, each checking its own output
// (exit code 0) and printing what it found.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"

namespace {

using testing_support::HttpRequest;
using testing_support::HttpResponse;
using testing_support::HttpServer;
using testing_support::Page;

// Builds the quoted command path of an example. The folder macro carries no drive, so "Z:" goes in
// front: with "/b/ex" and "form_fill" the result is "Z:\b\ex\form_fill.exe" inside quotes, which
// keep a path with spaces as one argument.
std::wstring Program(const char* name) {
  std::string path = std::string("Z:") + KELO_EXAMPLES_DIR + "/" + name + ".exe";
  for (char& c : path)
    if (c == '/') c = '\\';
  return L"\"" + std::wstring(path.begin(), path.end()) + L"\"";
}

// Widens byte by byte, which is right for ASCII only; a UTF-8 letter of two bytes would become two
// wrong characters. The tests pass it addresses, folder paths and plain words.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The program's output with its line ends as "\n" (it writes in text mode).
testing_support::ProgramResult RunExample(const char* name, const std::string& arguments) {
  auto result = testing_support::RunProgram(Program(name) + L" " + Wide(arguments), 120000);
  std::string lines;
  // Drops each carriage return, so "a\r\n" is compared as "a\n" and the expected texts below can
  // be written with plain line ends.
  for (char c : result.output)
    if (c != '\r') lines += c;
  result.output = lines;
  return result;
}

TEST(Examples, FormFillPrintsThePagesAnswer) {
  HttpServer server;
  server.Serve("/form.html", Page("text/html",
                                  "<input id=user><button id=\"send\" onclick=\"fetch('/hello?name='+"
                                  "encodeURIComponent(user.value)).then(r=>r.text()).then(t=>result.innerHTML=t)\">"
                                  "send</button><div id=result></div>"));
  // The route includes the query, so this answer is reached only if the program really typed
  // "Kelo" and the page sent it; another name would ask for a different path.
  server.Serve("/hello?name=Kelo", Page("text/plain", "Hello, Kelo"));
  const auto result = RunExample("form_fill", server.Url(""));
  // Stops here when the program could not be run, so that a missing program does not show up as a
  // list of wrong outputs.
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.output, "result: Hello, Kelo\n");
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(server.Count("/hello?name=Kelo"), 1);
}

TEST(Examples, InterceptionAnswersHooksAndAddsAHeader) {
  HttpServer server;
  server.Serve("/intercept.html", Page("text/html",
                                       "<script src=/ours.js></script><script>"
                                       "fetch('/data.txt').then(r=>r.text()).then(t=>window.hooked=t);"
                                       "fetch('/echo').then(r=>r.text()).then(t=>window.echoed=t);</script>"));
  server.Serve("/data.txt", Page("text/plain", "served data"));
  // Answers the paths that have no Serve entry. /echo sends back the x-example header it received,
  // or "none", which is how the program's added header becomes visible in its output. Other paths
  // get 404, so /ours.js would fail if the request got through.
  server.Fallback([](const HttpRequest& request) {
    HttpResponse response = Page("text/plain", "");
    if (request.path == "/echo") {
      const auto header = request.headers.find("x-example");
      response.body = header == request.headers.end() ? "none" : header->second;
    } else {
      response.status = 404;
    }
    return response;
  });
  const auto result = RunExample("interception", server.Url(""));
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.output,
            "answered: answered by the program\nhooked body: served data\nheader seen by the server: kelo\n");
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(server.Count("/ours.js"), 0) << "answered by the program, never sent";
}

TEST(Examples, CookiesAreFoundAgainThroughTheCookieFile) {
  HttpServer server;
  server.Serve("/cookies.html", Page("text/html", "<title>cookies</title>"));
  testing_support::ScratchFolder folder;
  // The trailing backslash matters: "cookies.dat" is appended straight to this text, here and in
  // the path the program prints.
  const std::string jar = folder.Path() + "\\";
  const auto first = RunExample("cookies", server.Url("") + " " + jar + " set");
  ASSERT_TRUE(first.started);
  EXPECT_EQ(first.exitCode, 0u) << first.output;
  // Read only after the first run has ended. In the file a cookie's name and value are separated
  // by a tab, hence "example\t1" here and "example=1" in the program's own output.
  const std::string file = testing_support::ReadFileBytes(jar + "cookies.dat");
  EXPECT_NE(file.find("example\t1"), std::string::npos) << file;

  // This is a new process, so the cookie can reach it only through the file that the first run
  // left in the folder.
  const auto second = RunExample("cookies", server.Url("") + " " + jar + " find");
  EXPECT_EQ(second.exitCode, 0u) << second.output;
  EXPECT_NE(second.output.find("cookies: "), std::string::npos);
  EXPECT_NE(second.output.find("example=1"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("cookie file: " + jar + "cookies.dat"), std::string::npos) << second.output;
}

// A console program without a window: types into a real form, submits it,
// reads the next page and its cookie; an unreachable site is a failure that
// says so.
TEST(Examples, SignInFromAConsoleProgram) {
  HttpServer server;
  server.Serve("/sign-in.html", Page("text/html",
                                     "<form action=/welcome method=get><input id=name name=name>"
                                     "<button type=submit>sign in</button></form>"));
  server.Fallback([](const HttpRequest& request) {
    HttpResponse response = Page("text/html", "");
    // A GET form puts its fields into the address: the input named "name" holding "Kelo" gives
    // /welcome?name=Kelo. A wrong or missing name falls to the 404 below, which the program
    // reports as a failed sign-in.
    if (request.path == "/welcome?name=Kelo") {
      response.body = "<p id=greeting>Welcome, Kelo</p>";
      response.headers.push_back({"Set-Cookie", "session=kelo-1; Path=/"});
    } else {
      response.status = 404;
    }
    return response;
  });
  const auto result = RunExample("sign_in", server.Url("") + " Kelo");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.output, "greeting: Welcome, Kelo\ncookies: session=kelo-1\n");
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(server.Count("/welcome?name=Kelo"), 1);

  // Gets a port that was just free: the server takes one, and the inner block ends its life before
  // the program is started with that number.
  int closedPort = 0;
  {
    HttpServer closed;  // nothing listens on its port once it has gone
    closedPort = closed.Port();
  }
  const auto failed = RunExample("sign_in", "http://127.0.0.1:" + std::to_string(closedPort) + " Kelo");
  ASSERT_TRUE(failed.started);
  // Exit code 1 is the program's answer to a page that cannot be opened; a missing node.dll would
  // give 2, so the two failures stay apart.
  EXPECT_EQ(failed.exitCode, 1u) << "its message goes to the standard error";
  EXPECT_EQ(failed.output, "");
}

}  // namespace
