// Start with Windows, finding and closing programs of the run directory and
// the manual download, through update.exe's window and directly.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/plain_clipboard.h"
#include "updater/cipher.h"
#include "updater/config.h"
#include "updater/side_services.h"
#include "updater_fixture.h"

namespace {

using updater_test::Outcome;
using updater_test::Snapshot;

// Ends a started program along with its handle. TerminateProcess only begins the ending, so the
// wait lets the program's file be released before a scratch folder declared earlier, and thus
// destroyed later, is removed.
struct ProcessCloser {
  void operator()(HANDLE h) const {
    TerminateProcess(h, 0);
    WaitForSingleObject(h, 5000);
    CloseHandle(h);
  }
};
using RunningProgram = std::unique_ptr<void, ProcessCloser>;

// The helper programs lie beside the test executable, so their paths are built from its own path
// and not from the working directory.
std::string TestProgram(const char* name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of('\\')) + "\\" + name;
}

// Returns the owner of the process handle, or null if the program could not be started; unique_ptr
// does not call its deleter on null.
RunningProgram Start(const std::string& path) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Kept in a string of its own because CreateProcess takes a writable command line; the quotes
  // hold a path with blanks together.
  std::string line = "\"" + path + "\"";
  if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return nullptr;
  // Only the process handle is needed later, and it passes to the returned owner.
  CloseHandle(info.hThread);
  Sleep(1000);  // running, its file held
  return RunningProgram(info.hProcess);
}

// A process handle is signalled once the process has ended, so a wait of 0 ms that times out means
// it still runs.
bool IsRunning(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

// Any failure to read counts as "<absent>", including a value that is not a string or does not fit
// into 1024 bytes. RegGetValue ends the text with a zero byte itself.
std::string RunValue(const std::string& name) {
  char data[1024];
  DWORD size = sizeof data;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, updater::kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS)
    return "<absent>";
  return data;
}

// The 8-bit text another program reads.
std::string ClipboardText() { return testing_support::PlainClipboardBytes(CF_TEXT).c_str(); }

TEST(ProgramMatching, NamesMatchWithoutRegardToCaseAndOnlyWhole) {
  testing_support::ScratchFolder folder;
  for (const char* name : {"A.EXE", "b.exe", "ab.exe"})
    ASSERT_TRUE(CopyFileA(TestProgram("holder_program.exe").c_str(), folder.File(name).c_str(), FALSE));
  // The directory is passed with its final backslash, which keeps a folder whose name merely
  // begins alike from matching.
  const std::string dir = folder.Path() + "\\";
  {
    // Only ab.exe runs in this block, so the end "b.exe" of its name must not match the entry
    // "b.exe" of the slash-separated list. Leaving the block ends the program before the next one
    // starts.
    RunningProgram ab = Start(folder.File("ab.exe"));
    ASSERT_TRUE(ab);
    EXPECT_FALSE(updater::IsProgramRunning("a.exe/b.exe", dir));
    EXPECT_TRUE(updater::IsProgramRunning("x.exe/AB.exe", dir));
  }
  {
    RunningProgram a = Start(folder.File("A.EXE"));
    EXPECT_TRUE(updater::IsProgramRunning("a.exe/b.exe", dir));
  }
  RunningProgram b = Start(folder.File("b.exe"));
  EXPECT_TRUE(updater::IsProgramRunning("a.exe/b.exe", dir));
  EXPECT_FALSE(updater::IsProgramRunning("", dir));
  testing_support::ScratchFolder other;
  EXPECT_FALSE(updater::IsProgramRunning("b.exe", other.Path() + "\\")) << "another folder";
  EXPECT_FALSE(updater::IsProgramRunning("b.exe", folder.Path().substr(0, folder.Path().size() - 1)))
      << "a folder whose name only begins the same";
}

// Two copies of one program run under the same name, so only the directory can tell them apart.
TEST(ProgramMatching, ClosesOnlyCopiesInTheDirectory) {
  testing_support::ScratchFolder here, elsewhere;
  for (const auto* folder : {&here, &elsewhere})
    ASSERT_TRUE(CopyFileA(TestProgram("holder_program.exe").c_str(), folder->File("tool.exe").c_str(), FALSE));
  RunningProgram inside = Start(here.File("tool.exe"));
  RunningProgram outside = Start(elsewhere.File("tool.exe"));
  updater::CloseRunningCopies("TOOL.exe", here.Path() + "\\");
  EXPECT_FALSE(IsRunning(inside.get()));
  EXPECT_TRUE(IsRunning(outside.get()));
}

TEST(AutoStart, ValueNameFallsBackToTheProgramName) {
  // An empty software name leaves no value name, so the program's name without ".exe" takes its
  // place.
  EXPECT_EQ(updater::AutoStartValueName("", "update.exe"), "update");
  EXPECT_EQ(updater::AutoStartValueName("ABCD", "update.exe"), "ABCD");
  // Writes to the machine-wide Run key, which needs the rights to do so; the second call deletes
  // the value again.
  ASSERT_TRUE(updater::SetAutoStart(true, "update", "C:\\run\\update.exe"));
  EXPECT_EQ(RunValue("update"), "C:\\run\\update.exe");
  ASSERT_TRUE(updater::SetAutoStart(false, "update", "C:\\run\\update.exe"));
  EXPECT_EQ(RunValue("update"), "<absent>");
}

TEST(ManualDownload, OnlyWebAddressesGoToTheShell) {
  for (const char* good : {"http://a/b", "HTTPS://a", " http://x "}) EXPECT_TRUE(updater::IsWebAddress(good)) << good;
  for (const char* bad : {"", "http://", "file:///c:/x.exe", "C:\\windows\\calc.exe", "ftp://a", "javascript:x"})
    EXPECT_FALSE(updater::IsWebAddress(bad)) << bad;
}

class SideServicesTest : public updater_test::UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // Nothing of the test may open a real browser.
    SetEnvironmentVariableA("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d");
  }
};

// The box is clicked twice within one run, and the registry value and the stored setting are noted
// after each click, as both must change together.
TEST_F(SideServicesTest, AutoStartBoxWritesAndDeletesTheRunValue) {
  AddReleaseFile("a.dll", "new");
  PublishRelease(L"--start-countdown -1 --end-countdown 4");
  ConfigureGoodServer();
  const std::string valueName = updater::EncipherText(updater_test::kSoftwareName);
  // A value left by an earlier run would make the first click's result meaningless.
  RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, updater::kRunKey, valueName.c_str());
  std::string afterFirst, afterSecond, settingFirst, settingSecond;
  bool clicked = false;
  const Outcome outcome = RunUpdater("", 60000, [&](const Snapshot& s) {
    // The callback sees many snapshots; it waits until rows are listed and the box exists, then
    // acts once.
    if (clicked || s.rows.empty() || !s.autoStart) return;
    clicked = true;
    // SendMessage returns only after the window has handled the click, so the results can be read
    // at once.
    SendMessageW(s.autoStart, BM_CLICK, 0, 0);
    afterFirst = RunValue(valueName);
    settingFirst = run_.ReadSetting("开机启动");
    SendMessageW(s.autoStart, BM_CLICK, 0, 0);
    afterSecond = RunValue(valueName);
    settingSecond = run_.ReadSetting("开机启动");
  });
  ASSERT_TRUE(outcome.exited);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(afterFirst, run_.File("update.exe"));
  EXPECT_EQ(settingFirst, "真");
  EXPECT_EQ(afterSecond, "<absent>");
  EXPECT_EQ(settingSecond, "假");
}

TEST_F(SideServicesTest, ManualDownloadNeverOpensAnythingButAWebAddress) {
  AddReleaseFile("a.dll", "new");
  PublishRelease(L"--start-countdown -1 --end-countdown 4");
  ConfigureGoodServer();
  // The first round runs with no address stored by the test, the second with the path of a
  // program; both must end with the same default address on the clipboard.
  for (const bool storedProgram : {false, true}) {
    if (storedProgram) {
      // An address that names a program: it must not be started.
      const updater::HiddenSettings settings(run_.File("update.dll"));
      settings.Write(updater::setting::kManualDownload, updater::EncipherText(run_.File("after.exe")));
    }
    // Emptied before each round, so that text copied in the first cannot pass for the second's
    // result.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    bool clicked = false;
    const Outcome outcome = RunUpdater("", 60000, [&](const Snapshot& s) {
      if (clicked || s.rows.empty() || !s.link) return;
      clicked = true;
      SendMessageW(s.link, WM_LBUTTONUP, 0, 0);
    });
    ASSERT_TRUE(outcome.exited);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(ClipboardText(), "http://www.kelo-soft.com/") << storedProgram;
    // Gives a program that was started after all the time to write marker.txt beside itself before
    // its absence is checked.
    Sleep(1000);
    EXPECT_EQ(GetFileAttributesA(run_.File("marker.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// The target of the update is itself a running program that keeps its file open without sharing it
// for writing. A second copy of the same name in another folder must survive the update.
TEST_F(SideServicesTest, HeldTargetIsFreedByClosingItsProgramInTheRunDirectoryOnly) {
  const std::string holder = TestProgram("holder_program.exe");
  AddReleaseFile("tool.exe", std::string(4096, 'N'));
  PublishRelease(L"--start-countdown 1 --end-countdown 2");
  ASSERT_TRUE(CopyFileA(holder.c_str(), run_.File("tool.exe").c_str(), FALSE));
  // Sets the target's write time back one day, counted in units of 100 ns: 24 x 3600 x 10,000,000.
  ASSERT_TRUE(updater_test::SetWriteTime(run_.File("tool.exe"),
                                         updater_test::WriteTimeOf(run_.File("tool.exe")) - 24LL * 3600 * 10'000'000));
  testing_support::ScratchFolder elsewhere;
  ASSERT_TRUE(CopyFileA(holder.c_str(), elsewhere.File("tool.exe").c_str(), FALSE));
  RunningProgram inside = Start(run_.File("tool.exe"));
  RunningProgram outside = Start(elsewhere.File("tool.exe"));
  ConfigureGoodServer();

  const Outcome outcome = RunUpdater("", 90000);
  ASSERT_TRUE(outcome.exited);
  EXPECT_FALSE(IsRunning(inside.get()));
  EXPECT_TRUE(IsRunning(outside.get()));
  // The holder's own content is gone and the released 4096 bytes stand in its place, so the file
  // was really replaced and not just freed.
  EXPECT_EQ(testing_support::ReadFileBytes(run_.File("tool.exe")), std::string(4096, 'N'));
  EXPECT_TRUE(outcome.SawHint("全部文件更新完毕！"));
}

}  // namespace
