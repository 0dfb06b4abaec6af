// The update run of update.exe against test update servers on 127.0.0.1:
// what lands on disk, what stays when a download fails, replacing itself,
// closing programs that hold a file, and the side services of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "updater/cipher.h"
#include "updater/listed_time.h"
#include "updater_fixture.h"

namespace {

using updater_test::Mode;
using updater_test::Outcome;
using updater_test::Snapshot;
using updater_test::UpdateServer;

// Byte i is the low 8 bits of i * 131 + seed * 7 + i / 1000: with seed 1, byte 0 is 7, byte 1 is
// 138 and byte 1000 is 192. The first two terms repeat every 256 bytes; i / 1000 shifts that
// cycle, so data misplaced by a multiple of 256 can still be told from the right data.
std::string Pattern(size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 1000) & 0xFF);
  return bytes;
}

// What the list says a release file's time is: its write time, to the second.
int64_t ListedTimeOf(const std::string& path) {
  // Formatting and parsing back drops the part below a second. A placed file carries the listed
  // time, so comparing it with the raw write time of the release file would fail.
  return updater_test::ListTime(updater::FormatListedTime(updater_test::WriteTimeOf(path)).c_str());
}

// File times count units of 100 ns, so a day is 86,400 * 10,000,000 = 864,000,000,000. The LL
// makes the product 64-bit from the first factor on; it would overflow an int.
constexpr int64_t kDay = 24LL * 3600 * 10'000'000;

// Base of the update tests that need files already in the run directory; servers, folders and
// publishing come from UpdaterTest.
class UpdateRunTest : public updater_test::UpdaterTest {
 protected:
  // A local file older than anything published.
  void PutOldFile(const std::string& relative, const std::string& bytes) {
    // Makes one folder level at most. For a plain name the folder is the run directory itself,
    // where the call fails harmlessly; with two new levels the write below would fail.
    const std::string path = run_.File(relative);
    CreateDirectoryA(path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
    ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes));
    // Set last, because writing the bytes gives the file the current time. Thirty days back keeps
    // it older than the release file made moments before or after.
    ASSERT_TRUE(updater_test::SetWriteTime(path, updater_test::WriteTimeOf(path) - 30 * kDay));
  }
};

// The parameter chooses how the release is published: true adds --enciphered, which also changes
// the address each file is asked for.
class FullRunTest : public UpdateRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullRunTest, PlacesEveryNewerFileWithItsListedTime) {
  // The sizes cover an even and an odd length around 2 KB, a file two folders deep and one of 3
  // MB. The map sorts by full relative name, with sub1 between odd.bin and zbig.bin, which is the
  // row order expected below.
  const std::map<std::string, std::string> files = {
      {"a.dll", Pattern(5000, 1)},       {"even.bin", Pattern(2048, 2)},
      {"odd.bin", Pattern(2047, 3)},     {"sub1\\sub2\\deep.dat", Pattern(300, 4)},
      {"zbig.bin", Pattern(3 << 20, 5)},
  };
  for (const auto& [name, bytes] : files) AddReleaseFile(name, bytes);
  PublishRelease(std::wstring(GetParam() ? L"--enciphered " : L"") +
                 L"--start-countdown 1 --end-countdown 2 --latest-version V2.0 --version-digest "
                 L"fedcba9876543210fedcba9876543210");
  // Only these two exist beforehand, so one run covers both replacing an older file and creating a
  // missing one.
  PutOldFile("a.dll", "old a");
  PutOldFile("odd.bin", "old odd");
  ConfigureGoodServer();

  const Outcome outcome = RunUpdater("- 52817", 120000);
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(outcome.everVisible) << "shown when there is something to update";
  for (const auto& [name, bytes] : files) {
    // Compared inside EXPECT_TRUE so that a mismatch prints the name and not up to 3 MB of bytes.
    EXPECT_TRUE(testing_support::ReadFileBytes(run_.File(name)) == bytes) << name;
    EXPECT_EQ(updater_test::WriteTimeOf(run_.File(name)), ListedTimeOf(release_.File(name))) << name;
    EXPECT_EQ(GetFileAttributesA(run_.File(name + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES) << name;
  }
  EXPECT_TRUE(outcome.SawHint("正在下载  sub1\\sub2\\deep.dat"));
  // A plain release asks for the path with each backslash turned into "~~~"; an enciphered one
  // asks for the enciphered path with ".txt" added.
  const std::string deepAddress =
      std::string("/") + updater_test::kProductDir + "/" +
      (GetParam() ? updater::EncipherText("sub1\\sub2\\deep.dat") + ".txt" : std::string("sub1~~~sub2~~~deep.dat"));
  const auto paths = server_.RequestedPaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), deepAddress), paths.end()) << deepAddress;
  EXPECT_TRUE(outcome.SawHint("全部文件更新完毕！"));
  // Sizes are in units of 1024 bytes with at most two decimals: 5000 / 1024 gives 4.88, 300 / 1024
  // gives 0.29, and 2047 / 1024 = 1.999 rounds to 2, the same as even.bin. The name column leaves
  // out the folder.
  const std::vector<std::vector<std::string>> rows = {{"a.dll", "4.88 KB", "100%"},
                                                      {"even.bin", "2 KB", "100%"},
                                                      {"odd.bin", "2 KB", "100%"},
                                                      {"deep.dat", "0.29 KB", "100%"},
                                                      {"zbig.bin", "3072 KB", "100%"}};
  EXPECT_EQ(outcome.LastRows(), rows);
  bool running = false, fullTotal = false;
  // Both conditions must hold within a single look: the button disabled while it shows the running
  // caption, and both bars full together.
  for (const Snapshot& s : outcome.history) {
    running |= s.updateCaption == "正 在 更 新" && !s.updateEnabled;
    fullTotal |= s.total == 100 && s.single == 100;
  }
  EXPECT_TRUE(running);
  EXPECT_TRUE(fullTotal);
  // The digest and the version reach the settings after a run in which all files were placed; the
  // failed download test expects the version to stay absent.
  EXPECT_EQ(run_.ReadSetting("版本md5"), "fedcba9876543210fedcba9876543210");
  EXPECT_EQ(run_.ReadSetting("最新版本"), "V2.0");
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, FullRunTest, ::testing::Values(false, true));

class FailedDownloadTest : public UpdateRunTest, public ::testing::WithParamInterface<Mode> {};

// Three files of equal size are all out of date, and the server misbehaves for the last one only.
// That shows a failure neither undoes the files before it nor touches the old copy.
TEST_P(FailedDownloadTest, KeepsTheOldFileAndPlacesTheOthers) {
  for (int i = 1; i <= 3; ++i) {
    AddReleaseFile(std::to_string(i) + ".dat", Pattern(200000, 10 + i));
    PutOldFile(std::to_string(i) + ".dat", "old " + std::to_string(i));
  }
  PublishRelease(L"--start-countdown 1 --end-countdown 2 --latest-version V3.0");
  server_.SetMode(GetParam(), "/3.dat");
  // Taken after PutOldFile has moved the time back and before the run, so that a rewrite with the
  // same bytes would still show.
  const int64_t oldTime = updater_test::WriteTimeOf(run_.File("3.dat"));
  ConfigureGoodServer();

  const Outcome outcome = RunUpdater("", 120000);
  ASSERT_TRUE(outcome.exited);
  for (int i = 1; i <= 2; ++i)
    EXPECT_TRUE(testing_support::ReadFileBytes(run_.File(std::to_string(i) + ".dat")) == Pattern(200000, 10 + i)) << i;
  EXPECT_EQ(testing_support::ReadFileBytes(run_.File("3.dat")), "old 3");
  EXPECT_EQ(updater_test::WriteTimeOf(run_.File("3.dat")), oldTime);
  const auto rows = outcome.LastRows();
  // Fatal, because the lines below index rows 0 and 2.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][2], "100%");
  EXPECT_EQ(rows[2][2], "下载失败");
  EXPECT_TRUE(outcome.SawHint("共 1 个文件下载失败"));
  // With one file failed the new version must not be recorded; ReadSetting gives "" for a setting
  // that is absent.
  EXPECT_EQ(run_.ReadSetting("最新版本"), "");
}

INSTANTIATE_TEST_SUITE_P(NotFoundCutOffKilled, FailedDownloadTest,
                         ::testing::Values(Mode::NotFound, Mode::CutOff, Mode::Kill));

// The updater under its own name, renamed with Chinese in it (its name in
// the system's code page) and with a space, which the command line must keep
// one name (unquoted, the old file went and the new one kept its temporary
// name); a cmd.exe and a ping.exe in the run directory,
// as a list may place them there, are never run.
class SelfReplaceTest : public UpdateRunTest, public ::testing::WithParamInterface<const char*> {};

// Follows two processes: the watched updater, which only writes the new program beside itself, and
// the one started after it has exited, which is seen only through the files it leaves.
TEST_P(SelfReplaceTest, ReplacesItselfFromAnotherWorkingDirectoryAndStartsTheAfterUpdateProgram) {
  const std::string program = GetParam();
  if (program != "update.exe") {
    ASSERT_TRUE(MoveFileA(run_.File("update.exe").c_str(), run_.File(program).c_str()));
  }
  // Both are copies of after.exe, the program whose marker file is read below, so running either
  // one would show there.
  for (const char* planted : {"cmd.exe", "ping.exe"})
    ASSERT_TRUE(CopyFileA(run_.File("after.exe").c_str(), run_.File(planted).c_str(), FALSE));
  // The release's updater is this build's, published later than the
  // running copy.
  ASSERT_TRUE(CopyFileA(run_.File(program).c_str(), release_.File(program).c_str(), FALSE));
  const int64_t runningTime = updater_test::WriteTimeOf(run_.File(program));
  // CopyFileA keeps the write time, so without this the release copy would be as old as the
  // running one and nothing would need replacing.
  ASSERT_TRUE(updater_test::SetWriteTime(release_.File(program), runningTime + kDay));
  AddReleaseFile("a.dll", Pattern(100, 1));
  PublishRelease(L"--start-countdown 1 --end-countdown 2 --after-update after.exe");
  ConfigureGoodServer();

  // An unrelated working directory shows that the updater finds its files by its own folder and
  // not by the current one.
  testing_support::ScratchFolder elsewhere;
  bool checkedAtEnd = false, leftAlone = false;
  const Outcome outcome =
      updater_test::RunAndWatch(run_.File(program), "", 120000, elsewhere.Path(), [&](const Snapshot& s) {
        // Acts once, on the first look with the closing hint. The updater is still running then,
        // so the state before the swap can be checked: the old time is still there and so is the
        // new copy, named for example "update.exet".
        if (checkedAtEnd || s.hint != "全部文件更新完毕！") return;
        checkedAtEnd = true;
        leftAlone = updater_test::WriteTimeOf(run_.File(program)) == runningTime &&
                    GetFileAttributesA(run_.File(program + "t").c_str()) != INVALID_FILE_ATTRIBUTES;
      });
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(checkedAtEnd);
  EXPECT_TRUE(leftAlone) << "the replacement written beside the running program, which stays";
  // The command line replaces the program and starts it again; that start
  // finds nothing to update and starts the after-update program.
  ASSERT_TRUE(updater_test::WaitForFile(run_.File("marker.txt"), 60000));
  // The marker exists as soon as it is created; the pause gives its writer time to fill it.
  Sleep(500);
  const std::string marker = testing_support::ReadFileBytes(run_.File("marker.txt"));
  EXPECT_NE(marker.find("after.exe"), std::string::npos) << "started instead: " << marker;
  EXPECT_EQ(updater_test::WriteTimeOf(run_.File(program)), ListedTimeOf(release_.File(program)));
  EXPECT_EQ(GetFileAttributesA(run_.File(program + "t").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(run_.File(program + ".old").c_str()), INVALID_FILE_ATTRIBUTES) << "set aside, then gone";
  // A copy here would mean the replacement was written relative to the working directory.
  EXPECT_EQ(GetFileAttributesA(elsewhere.File(program + "t").c_str()), INVALID_FILE_ATTRIBUTES);
  Sleep(3000);  // the second updater ends by itself
}

INSTANTIATE_TEST_SUITE_P(OwnAndChineseName, SelfReplaceTest,
                         ::testing::Values("update.exe", "更新.exe", "up date.exe"));

}  // namespace

namespace {

// Writes `megabytes` MB of Pattern-like bytes in pieces, never whole.
bool WriteBigFile(const std::string& path, size_t megabytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (size_t mb = 0; ok && mb < megabytes; ++mb) {
    // The seed is the number of the megabyte and the pattern restarts in each piece, so any
    // megabyte can be checked alone: megabyte 77 equals Pattern(1 << 20, 77).
    const std::string piece = Pattern(1 << 20, static_cast<unsigned>(mb));
    DWORD written = 0;
    // A short write counts as a failure and ends the loop; the handle is closed either way.
    ok = WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) && written == piece.size();
  }
  CloseHandle(file);
  return ok;
}

// Returns fewer bytes than asked for near the end of the file, and none when opening or reading
// fails, so a comparison with the expected piece then fails.
std::string ReadPiece(const std::string& path, int64_t offset, DWORD size) {
  std::string bytes(size, '\0');
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // On a handle opened without FILE_FLAG_OVERLAPPED this only supplies the start offset, split
  // into two 32-bit halves; the read still blocks until done.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), size, &read, &at)) read = 0;
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The -1 for a file that cannot be queried stays distinct from the 0 of an empty file.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A listed file far larger than the updater's memory bound is streamed to
// its ".tmp" file and restored there: the updater never holds it whole.
TEST_F(UpdateRunTest, AFileOfHundredsOfMegabytesIsPlacedInBoundedMemory) {
  // At 160 MB against a bound of 64 MB, holding the file whole even once would break the bound.
  constexpr size_t kMegabytes = 160;
  constexpr size_t kBoundBytes = size_t{64} << 20;
  ASSERT_TRUE(WriteBigFile(release_.File("big.bin"), kMegabytes));
  PublishRelease(L"--start-countdown 1 --end-countdown 2");
  ConfigureGoodServer();

  const Outcome outcome = RunUpdater("- 52817", 240000);
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(outcome.SawHint("全部文件更新完毕！"));
  // A peak of 0 means no reading succeeded, and it would pass the upper bound below without
  // proving anything.
  EXPECT_GT(outcome.peakMemoryBytes, 0u) << "the updater's memory could not be read";
  EXPECT_LT(outcome.peakMemoryBytes, kBoundBytes) << "peak MB: " << (outcome.peakMemoryBytes >> 20);
  const std::string placed = run_.File("big.bin");
  ASSERT_EQ(SizeOf(placed), static_cast<long long>(kMegabytes << 20));
  // The last megabyte starts at 159 * 1,048,576 = 166,723,584 and was written with seed 159.
  const int64_t last = static_cast<int64_t>((kMegabytes - 1) << 20);
  EXPECT_TRUE(ReadPiece(placed, 0, 1 << 20) == Pattern(1 << 20, 0)) << "the first end restored";
  EXPECT_TRUE(ReadPiece(placed, last, 1 << 20) == Pattern(1 << 20, kMegabytes - 1)) << "the last end restored";
  EXPECT_TRUE(ReadPiece(placed, 77 << 20, 1 << 20) == Pattern(1 << 20, 77));
  EXPECT_EQ(GetFileAttributesA((placed + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(placed.c_str());
}

}  // namespace
