// Downloads through node.dll against a real Chromium: where their files
// land, what the program learns of them, and that they outlive the engine.
// Each test starts and ends the engine itself, since ending it is part of
// what is checked.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "engine/node_api.h"
#include "engine/support/text_utf.h"
#include "engine/tests/engine_calls.h"
#include "tests/support/http_server.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"

namespace {

using engine_tests::Eval;
using engine_tests::LoadAndWait;
using engine_tests::WaitFor;
using engine_tests::Wide;
using testing_support::FilesIn;
using testing_support::HttpServer;
using testing_support::Page;
using testing_support::ScratchFolder;

// The user's downloads folder, as the shell knows it.
std::wstring UserDownloadsFolder() {
  wchar_t* path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::optional<std::string> FileBytes(const std::wstring& path) { return base::ReadWholeFile(path); }

// A file the server hands out as an attachment under `disposition`.
void ServeAttachment(HttpServer& server, const std::string& path, const std::string& disposition,
                     const std::string& bytes) {
  auto file = Page("application/octet-stream", bytes);
  file.headers.push_back({"Content-Disposition", disposition});
  server.Serve(path, file);
}

// Starts the download of `path` as a click on a link of the page would.
void ClickDownload(wkeWebView view, const std::string& path) {
  Eval(view, Wide("var a = document.createElement('a'); a.href = '" + path +
                  "'; document.body.appendChild(a); a.click(); return 1"));
}

class DownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wkeInitialize();
    ASSERT_TRUE(wkeIsInitialize() & 0xFF) << "the engine did not start";
    ASSERT_TRUE(server.Running());
    view = wkeCreateWebView();
    ASSERT_NE(view, 0u);
    server.Serve("/page", Page("text/html", "<title>files</title><p>files</p>"));
    ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  }
  void TearDown() override {
    if (wkeIsInitialize() & 0xFF) wkeFinalize();
  }

  HttpServer server;
  wkeWebView view = 0;
};

TEST_F(DownloadsTest, GoToTheUsersDownloadsFolderAndOutliveTheEngine) {
  const std::wstring folder = UserDownloadsFolder();
  ASSERT_FALSE(folder.empty());
  const std::string name = "kelo-download-" + std::to_string(GetCurrentProcessId()) + ".bin";
  const std::wstring target = folder + L"\\" + Wide(name);
  DeleteFileW(target.c_str());
  const std::string bytes("default\0folder\xFF", 15);
  ServeAttachment(server, "/default.bin", "attachment; filename=" + name, bytes);

  ClickDownload(view, "/default.bin");
  EXPECT_TRUE(WaitFor([&] { return FileBytes(target) == bytes; })) << "not in the user's downloads folder";
  wkeFinalize();
  EXPECT_EQ(FileBytes(target), bytes) << "gone with the engine";
  DeleteFileW(target.c_str());
}

struct DownloadLog {
  int answer = 1;
  std::wstring folderInRoutine;  // the routine names it for its own download when not empty
  std::vector<std::string> asked;
  std::vector<std::string> savedUrls;
  std::vector<std::wstring> savedPaths;  // empty where the routine learnt no path
};

int WKE_CALL AskDownload(wkeWebView, void* p, const char* url) {
  auto* log = static_cast<DownloadLog*>(p);
  log->asked.push_back(url);
  if (!log->folderInRoutine.empty()) wkeSetDownloadFolder(log->folderInRoutine.c_str());
  return log->answer;
}

void WKE_CALL OnSaved(wkeWebView, void* p, const char* url, const wchar_t* path) {
  auto* log = static_cast<DownloadLog*>(p);
  log->savedUrls.push_back(url);
  log->savedPaths.push_back(path ? path : L"");
}

TEST_F(DownloadsTest, LandWhereTheProgramSaysAndItLearnsTheirPaths) {
  ScratchFolder chosenScratch, otherScratch;
  const std::wstring chosen = Wide(chosenScratch.Path());
  // Not there yet: the engine makes it.
  const std::wstring other = Wide(otherScratch.Path()) + L"\\nested\\deeper";
  DownloadLog log;
  wkeOnDownload(view, &AskDownload, &log);
  wkeOnDownloadSaved(view, &OnSaved, &log);
  wkeSetDownloadFolder(chosen.c_str());

  const struct {
    const char* what;
    const char* path;
    const char* disposition;
    std::string bytes;
    int answer;
    bool routineNamesOther;
    std::wstring savedAs;  // empty: refused, nothing is saved
  } cases[] = {
      {"the folder set", "/a.bin", "attachment; filename=a.bin", std::string("a\0a", 3), 1, false, chosen + L"\\a.bin"},
      {"a name taken", "/a2.bin", "attachment; filename=a.bin", "second a", 1, false, chosen + L"\\a (1).bin"},
      {"a UTF-8 name", "/u.txt", "attachment; filename*=UTF-8''%E6%96%87%E4%BB%B6.txt", "utf", 1, false,
       chosen + L"\\\u6587\u4ef6.txt"},
      {"refused", "/no.bin", "attachment; filename=no.bin", "no", 0x100, false, L""},
      {"the routine's folder", "/b.bin", "attachment; filename=b.bin", "b", 1, true, other + L"\\b.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServeAttachment(server, c.path, c.disposition, c.bytes);
    log.answer = c.answer;
    log.folderInRoutine = c.routineNamesOther ? other : L"";
    const size_t asked = log.asked.size(), saved = log.savedPaths.size();
    ClickDownload(view, c.path);
    ASSERT_TRUE(WaitFor([&] { return log.asked.size() == asked + 1; }));
    EXPECT_EQ(log.asked.back(), server.Url(c.path));
    if (c.savedAs.empty()) continue;
    ASSERT_TRUE(WaitFor([&] { return log.savedPaths.size() == saved + 1; }));
    EXPECT_EQ(log.savedUrls.back(), server.Url(c.path));
    EXPECT_EQ(log.savedPaths.back(), c.savedAs);
    EXPECT_EQ(FileBytes(c.savedAs), c.bytes);
  }
  // The refused download never reached a folder, nor the saved routine.
  EXPECT_EQ(log.savedPaths.size(), 4u);
  EXPECT_EQ(FilesIn(chosen), (std::vector<std::wstring>{L"a (1).bin", L"a.bin", L"\u6587\u4ef6.txt"}));
  EXPECT_EQ(FilesIn(other), std::vector<std::wstring>{L"b.bin"});

  wkeFinalize();
  for (const auto& c : cases) {
    if (c.savedAs.empty()) continue;
    EXPECT_EQ(FileBytes(c.savedAs), c.bytes) << "gone with the engine: " << c.what;
  }
}

// What a download routine does before it refuses.
enum class BeforeRefusing { kNothing, kCallsTheEngine, kShowsADialog };

struct Refusing {
  wkeWebView view = 0;
  BeforeRefusing before = BeforeRefusing::kNothing;
  int asked = 0;
  std::vector<std::string> saved;
};

// Closes the routine's message box after a while of its modal loop, in
// which the engine's news is handled as in any message loop.
int dialogTicks = 0;
BOOL CALLBACK PressOkOfADialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770") PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}
void CALLBACK CloseDialogLater(HWND, UINT, UINT_PTR timer, DWORD) {
  if (++dialogTicks < 25) return;
  KillTimer(nullptr, timer);
  EnumThreadWindows(GetCurrentThreadId(), &PressOkOfADialog, 0);
}

int WKE_CALL RefuseAfterwards(wkeWebView, void* p, const char*) {
  auto* refusing = static_cast<Refusing*>(p);
  ++refusing->asked;
  if (refusing->before == BeforeRefusing::kCallsTheEngine) {
    // The browser has the file's answer already: it finishes the small
    // file while these calls wait on it.
    for (int i = 0; i < 50; ++i) Eval(refusing->view, L"return 1");
  } else if (refusing->before == BeforeRefusing::kShowsADialog) {
    dialogTicks = 0;
    SetTimer(nullptr, 0, 20, &CloseDialogLater);
    MessageBoxW(nullptr, L"Save this file?", L"download", MB_OK);
  }
  return 0;
}

void WKE_CALL RefusedButSaved(wkeWebView, void* p, const char* url, const wchar_t*) {
  static_cast<Refusing*>(p)->saved.push_back(url);
}

TEST_F(DownloadsTest, ARefusedDownloadStaysUnsavedHoweverLongItsRoutineTookToDecide) {
  ScratchFolder scratch;
  const std::wstring folder = Wide(scratch.Path());
  wkeSetDownloadFolder(folder.c_str());
  Refusing refusing;
  refusing.view = view;
  wkeOnDownload(view, &RefuseAfterwards, &refusing);
  wkeOnDownloadSaved(view, &RefusedButSaved, &refusing);
  const struct {
    const char* what;
    BeforeRefusing before;
  } cases[] = {{"refused at once", BeforeRefusing::kNothing},
               {"refused after calls into the engine", BeforeRefusing::kCallsTheEngine},
               {"refused after a modal dialog", BeforeRefusing::kShowsADialog}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = "/refused" + std::to_string(++n) + ".bin";
    ServeAttachment(server, path, "attachment; filename=refused.bin", "small file");
    refusing.before = c.before;
    const int asked = refusing.asked;
    ClickDownload(view, path);
    ASSERT_TRUE(WaitFor([&] { return refusing.asked == asked + 1; }));
  }
  // A download let through after them: once it is saved, the browser's
  // news of those before it has been handled too.
  wkeOnDownload(view, nullptr, nullptr);
  ServeAttachment(server, "/allowed.bin", "attachment; filename=allowed.bin", "allowed");
  ClickDownload(view, "/allowed.bin");
  ASSERT_TRUE(WaitFor([&] { return !refusing.saved.empty(); }));
  EXPECT_EQ(refusing.saved, std::vector<std::string>{server.Url("/allowed.bin")});
  EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"allowed.bin"});
}

}  // namespace
