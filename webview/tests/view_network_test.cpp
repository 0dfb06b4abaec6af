// The view's traffic through real servers on 127.0.0.1: a proxy set with
// SetProxy, and a hooked response whose body a routine replaces.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include "webview/engine_library.h"
#include "webview/tests/engine_fixture.h"
#include "webview/tests/local_http_server.h"

namespace webview::testing {
namespace {

using Network = ViewTest;

// Looks for the wanted text anywhere inside a line, so headers or other text around it do not
// matter.
bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines)
    if (line.find(wanted) != std::string::npos) return true;
  return false;
}

TEST_F(Network, ProxyRecordSendsThePageThroughTheProxy) {
  LocalHttpServer proxy([](const std::string&) {
    return LocalHttpServer::Answer{200, u8"<html><head><title>经代理</title></head></html>"};
  });
  // Names under .example do not resolve on the public network, so the page below can only come
  // from this proxy. The empty user name and password leave the proxy without a login.
  host_.SetProxy(WKE_PROXY_HTTP, "127.0.0.1", proxy.Port(), "", "");
  host_.LoadUrl("http://kelo-proxy.example/page");
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "经代理"; })) << host_.GetTitle();
  // A request to a proxy carries the full address. Sent straight to a server, the line would hold
  // only the path.
  EXPECT_TRUE(Contains(proxy.RequestLines(), "GET http://kelo-proxy.example/page HTTP/1.1"));
}

struct Hooked {
  WebViewHost* host;
  std::string originalBody;
};

// Hooks just the page under test. The hook is what later brings the response body to ReplaceBody,
// and the request itself still has to reach the server for there to be one.
int WKE_CALL HookPage(wkeWebView, void*, const char* url, wkeNetJob job) {
  if (std::string(url).find("/hooked") != std::string::npos) node::wkeNetHookRequest(job);
  return 0;  // the request goes to the server
}

void WKE_CALL ReplaceBody(wkeWebView, void* userValue, const char* url, wkeNetJob job, void* body, int length) {
  if (std::string(url).find("/hooked") == std::string::npos) return;
  auto* hooked = static_cast<Hooked*>(userValue);
  // Copied by length, since a response body need not end in a zero, and before NetSetData puts the
  // new page in its place.
  hooked->originalBody.assign(static_cast<const char*>(body), static_cast<std::size_t>(length));
  hooked->host->NetSetData(job, "<html><head><title>replaced</title></head></html>");
}

TEST_F(Network, LoadUrlEndRoutineSeesAndReplacesAHookedBody) {
  LocalHttpServer server([](const std::string&) {
    return LocalHttpServer::Answer{200, "<html><head><title>original</title></head></html>"};
  });
  Hooked hooked{&host_, {}};
  // Both routines have to be in place before the load starts, because the hook is set when the
  // request begins. HookPage needs no user value.
  host_.OnLoadUrlBegin(&HookPage, nullptr);
  host_.OnLoadUrlEnd(&ReplaceBody, &hooked);
  host_.LoadUrl("http://127.0.0.1:" + std::to_string(server.Port()) + "/hooked");
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "replaced"; })) << host_.GetTitle();
  EXPECT_EQ(hooked.originalBody, "<html><head><title>original</title></head></html>");
}

// The main document's status and, for a load that failed, the browser's
// reason; the error page the browser shows in its place changes neither.
TEST_F(Network, ALoadTellsItsHttpStatusOrWhyItFailed) {
  LocalHttpServer server([](const std::string& requestLine) {
    if (requestLine.find("/missing") != std::string::npos)
      return LocalHttpServer::Answer{404, "<html><body>not here</body></html>"};
    return LocalHttpServer::Answer{200, "<html><body>here</body></html>"};
  });
  unsigned short closedPort = 0;
  {
    // This server lives only to the end of the block. It picks a free port and gives it up again,
    // so that a later connection to that port is refused.
    LocalHttpServer closed([](const std::string&) { return LocalHttpServer::Answer{}; });
    closedPort = closed.Port();
  }
  const std::string site = "http://127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    std::string url;
    int status;
    std::string reason;
  };
  // A 404 is still an answer, so it has a status and no failure reason. The last two get no answer
  // and have status 0: one finds nobody listening, and the browser itself blocks port 6000 without
  // connecting.
  const Case cases[] = {
      {site + "/page", 200, ""},
      {site + "/missing", 404, ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, "net::ERR_CONNECTION_REFUSED"},
      {"http://127.0.0.1:6000/", 0, "net::ERR_UNSAFE_PORT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    host_.LoadUrl(c.url);
    ASSERT_TRUE(PumpUntil([&] { return host_.IsLoadingCompleted() && host_.IsDocumentReady(); }));
    // The expected failure flag follows from the reason: an empty reason means that the load
    // succeeded.
    EXPECT_EQ(host_.IsLoadingFailed(), !c.reason.empty());
    EXPECT_EQ(host_.GetLoadFailReason(), c.reason);
    EXPECT_EQ(host_.GetHttpStatus(), c.status);
  }
  // The last case ended in a failure, so this also shows that a new load clears the old reason.
  ASSERT_TRUE(LoadPage(host_, "<html><body>ours</body></html>"));
  EXPECT_EQ(host_.GetHttpStatus(), 0) << "HTML the program loaded came not over HTTP";
  EXPECT_EQ(host_.GetLoadFailReason(), "");
}

TEST_F(Network, InputMethodWindowsFollowTheCaret) {
  ASSERT_TRUE(LoadPage(host_,
                       "<html><body style='margin:0'><input id='i' "
                       "style='position:absolute;left:100px;top:50px;font-size:20px'></body></html>"));
  SetFocus(window_->get());
  Evaluate(host_, "document.getElementById('i').focus(); return 1");
  wkeRect caret{};
  // The caret has no usable rectangle until the page is laid out and the field has the focus. The
  // result of the wait is not checked here because the two assertions below report the values.
  PumpUntil([&] {
    caret = node::wkeGetCaretRect(view_);
    return caret.x >= 100 && caret.h > 0;
  });
  ASSERT_GE(caret.x, 100);
  ASSERT_GT(caret.h, 0);
  // SendMessageW returns only after the window has handled the message, so the positions can be
  // read at once.
  SendMessageW(window_->get(), WM_IME_STARTCOMPOSITION, 0, 0);
  const HIMC context = ImmGetContext(window_->get());
  ASSERT_NE(context, nullptr);
  COMPOSITIONFORM composition{};
  CANDIDATEFORM candidate{};
  EXPECT_TRUE(ImmGetCompositionWindow(context, &composition));
  EXPECT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
  // The forms are filled copies, so the context can be given back before they are checked.
  ImmReleaseContext(window_->get(), context);
  // CFS_EXCLUDE asks the input method to keep its window off the given area, here the caret. For a
  // caret at x 102, y 53 with width 1 and height 20, the point is (102, 73), just below it, and
  // the area ends at right 103 and bottom 73.
  EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
  EXPECT_EQ(composition.ptCurrentPos.x, caret.x);
  EXPECT_EQ(composition.ptCurrentPos.y, caret.y + caret.h);
  EXPECT_EQ(composition.rcArea.right, caret.x + caret.w);
  EXPECT_EQ(candidate.dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
  EXPECT_EQ(candidate.ptCurrentPos.y, caret.y + caret.h);
  EXPECT_EQ(candidate.rcArea.bottom, caret.y + caret.h);
}

}  // namespace
}  // namespace webview::testing
