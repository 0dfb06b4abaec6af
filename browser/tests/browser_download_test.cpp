// Downloads in the real program: a click on a download link asks first (the
// file's name, size and site, a warning for programs), cancelling leaves no
// file anywhere, saving puts it where the save dialog said, and a page that
// starts many downloads without a click gets them refused, with a word in
// the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "browser_harness.h"
#include "tests/support/http_server.h"
#include "toolkit/codepage.h"
#include "toolkit/save_file_dialog.h"
#include "tools/window-poke/poke.h"

namespace {

using testing_support::FilesIn;

using browser_test::RunDirectory;
using browser_test::RunningBrowser;
using browser_test::WaitUntil;

const char kPromptTitle[] = "下载文件";

// Links at known places; "many" starts six downloads by itself as soon as
// it has loaded, one after the other (each a navigation that becomes a
// download, which a quicker next one would cancel).
const char kLinksPage[] =
    "<!DOCTYPE html><html><head><title>files</title><style>body{margin:0} a{position:absolute;left:20px;"
    "font-size:20px}</style></head><body>"
    "<a style='top:20px' href='/files/report.txt'>report</a>"
    "<a style='top:70px' href='/files/setup.exe'>setup</a>"
    "<a style='top:120px' href='data:application/octet-stream;base64,aGVsbG8gd29ybGQ=' download>data</a>"
    "</body></html>";
const char kManyPage[] =
    "<!DOCTYPE html><html><head><title>many</title></head><body><script>"
    "var n=0;function next(){if(n>=6)return;var a=document.createElement('a');a.href='/files/f'+(n++)+'.txt';"
    "document.body.appendChild(a);a.click();setTimeout(next,300);}next();"
    "</script></body></html>";
const char kReportBytes[] = "the report\r\n";

BOOL CALLBACK DescribeChild(HWND child, LPARAM out) {
  *reinterpret_cast<std::string*>(out) +=
      poke::ClassOf(child) + " '" + poke::TextOf(child) + "' " + std::to_string(GetDlgCtrlID(child)) + "\n";
  return TRUE;
}

// "class 'text'" of every descendant, for failure messages.
std::string Children(HWND parent) {
  std::string list;
  EnumChildWindows(parent, &DescribeChild, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::string FileBytes(const std::string& path) {
  HANDLE file = CreateFileW(toolkit::TextToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "\x01none";
  std::string bytes(4096, '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

class BrowserDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    server_.Serve("/links", testing_support::Page("text/html", kLinksPage));
    server_.Serve("/many", testing_support::Page("text/html", kManyPage));
    ServeFile("/files/report.txt", kReportBytes);
    ServeFile("/files/setup.exe", "MZ not really");
    for (int i = 0; i < 6; ++i) ServeFile("/files/f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
    downloads_ = toolkit::UserDownloadsFolder();
    ASSERT_FALSE(downloads_.empty());
    downloadsBefore_ = FilesIn(downloads_);
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
  }
  void ServeFile(const std::string& path, const std::string& bytes) {
    auto file = testing_support::Page("application/octet-stream", bytes);
    file.headers.push_back({"Content-Disposition", "attachment"});
    server_.Serve(path, file);
  }
  // Starts the program on `page`; waits for the page's `title` unless empty.
  void Start(const std::string& page, const std::string& title) {
    run_.WriteSetting("Kelo_browser", "网址", server_.Url(page));
    browser_ = std::make_unique<RunningBrowser>(run_);
    ASSERT_TRUE(browser_->WaitForWindow());
    if (!title.empty()) {
      ASSERT_TRUE(browser_->WaitForStatus(title)) << Status();
    }
    ASSERT_TRUE(browser_->BringToFront());
  }
  std::string Status() const { return browser_->Text(browser_->StatusBar()); }
  POINT InView(int x, int y) const { return browser_test::ScreenPoint(browser_->BrowserArea(), x, y); }
  HWND Prompt(DWORD timeoutMs = 20000) const {
    return poke::WaitFor([&] { return poke::FindTopLevel("KeloToolkitWindow", kPromptTitle, browser_->ProcessId()); },
                         timeoutMs);
  }
  bool PromptGone() const {
    return WaitUntil([&] { return !poke::FindTopLevel("KeloToolkitWindow", kPromptTitle, browser_->ProcessId()); });
  }
  void ClickButton(HWND parent, const std::string& text) {
    HWND button = poke::FindChild(parent, "Button", text);
    ASSERT_NE(button, nullptr) << text;
    const RECT r = poke::PlaceOf(button);
    browser_test::ClickAt(browser_test::ScreenPoint(button, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
  }
  std::wstring Staging() const { return toolkit::TextToWide(run_.File("LocalStorage\\downloading")); }
  // Nothing new in the user's Downloads folder, nothing left in the staging folder.
  void ExpectNoFileAnywhere() const {
    EXPECT_EQ(FilesIn(downloads_), downloadsBefore_);
    EXPECT_TRUE(FilesIn(Staging()).empty());
  }

  testing_support::HttpServer server_;
  RunDirectory run_;
  std::unique_ptr<RunningBrowser> browser_;
  std::wstring downloads_;
  std::vector<std::wstring> downloadsBefore_;
};

TEST_F(BrowserDownload, ALinkAsksWithNameSizeAndSiteAndCancelLeavesNoFile) {
  ASSERT_NO_FATAL_FAILURE(Start("/links", "files"));
  std::string site = server_.Url("/");
  site.pop_back();
  const struct {
    const char* what;
    int y;  // of the link in the view
    std::string name, size;
    bool warning;
  } cases[] = {
      {"a text file", 32, "report.txt", "未知", false},
      {"a program", 82, "setup.exe", "未知", true},
      {"data in the address", 132, "下载", "11 字节", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    browser_test::ClickAt(InView(40, c.y));
    HWND prompt = Prompt();
    ASSERT_NE(prompt, nullptr) << "the prompt shows";
    EXPECT_NE(poke::FindChild(prompt, "Static", "文件名：" + c.name), nullptr);
    EXPECT_NE(poke::FindChild(prompt, "Static", "大小：" + c.size), nullptr);
    EXPECT_NE(poke::FindChild(prompt, "Static", "来自：" + site), nullptr) << Children(prompt);
    bool warned = false;
    for (HWND s = FindWindowExW(prompt, nullptr, L"Static", nullptr); s;
         s = FindWindowExW(prompt, s, L"Static", nullptr))
      warned |= poke::TextOf(s).find("程序或脚本") != std::string::npos;
    EXPECT_EQ(warned, c.warning);
    ClickButton(prompt, "取消");
    EXPECT_TRUE(PromptGone());
    EXPECT_TRUE(browser_->WaitForStatus("已取消下载：" + c.name)) << Status();
  }
  ExpectNoFileAnywhere();
}

TEST_F(BrowserDownload, SaveGoesWhereTheSaveDialogSays) {
  ASSERT_NO_FATAL_FAILURE(Start("/links", "files"));
  testing_support::ScratchFolder chosenFolder;
  const std::string chosen = chosenFolder.File("chosen report.txt");
  browser_test::ClickAt(InView(40, 32));
  HWND prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  ClickButton(prompt, "保存…");
  HWND dialog =
      poke::WaitFor([&] { return poke::FindTopLevel("#32770", "保存下载的文件", browser_->ProcessId()); }, 20000);
  ASSERT_NE(dialog, nullptr) << "the save dialog shows";
  // The name box holds the name the address suggests.
  HWND nameBox = poke::WaitFor([&] { return poke::FindChild(dialog, "Edit", "report.txt"); }, 10000);
  ASSERT_NE(nameBox, nullptr) << Children(dialog);
  SetWindowTextW(nameBox, toolkit::TextToWide(chosen).c_str());
  HWND save = GetDlgItem(dialog, IDOK);
  ASSERT_NE(save, nullptr);
  const RECT r = poke::PlaceOf(save);
  browser_test::ClickAt(browser_test::ScreenPoint(save, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
  EXPECT_TRUE(WaitUntil([&] { return FileBytes(chosen) == kReportBytes; }))
      << Status() << " staged: " << FilesIn(Staging()).size() << " in downloads: " << FilesIn(downloads_).size();
  EXPECT_TRUE(browser_->WaitForStatus("已下载：")) << Status();
  EXPECT_NE(Status().find("chosen report.txt"), std::string::npos) << Status();
  ExpectNoFileAnywhere();
}

TEST_F(BrowserDownload, APageStartingManyDownloadsWithoutAClickIsRefused) {
  // The page asks as it loads, before its title shows.
  ASSERT_NO_FATAL_FAILURE(Start("/many", ""));
  // The first is asked about; those that come while it is open are refused.
  HWND prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(browser_->WaitForStatus("已阻止下载：此网页未经您点击就要下载多个文件")) << Status();
  // The page's own downloads are asked about a few times at most; cancel each.
  int asked = 0;
  for (; prompt; prompt = Prompt(3000)) {
    ++asked;
    ASSERT_LE(asked, 3) << "asked once too often";
    ClickButton(prompt, "取消");
    ASSERT_TRUE(PromptGone());
  }
  ExpectNoFileAnywhere();
}

}  // namespace
