// update.exe against test update servers on 127.0.0.1: which server it
// takes, what it lists, and how it ends.
#include <winsock2.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "toolkit/codepage.h"
#include "tools/update-server/server.h"
#include "updater/cipher.h"
#include "updater/list_writer.h"
#include "updater/update_list.h"
#include "updater_fixture.h"

namespace {

using updater_test::Mode;
using updater_test::Outcome;
using updater_test::UpdateServer;

class UpdateCheckTest : public updater_test::UpdaterTest {};

// The hints of `outcome`, in order, must hold `expected` as a subsequence.
void ExpectHintsInOrder(const Outcome& outcome, const std::vector<std::string>& expected) {
  size_t next = 0;
  for (const std::string& hint : outcome.hints)
    if (next < expected.size() && hint == expected[next]) ++next;
  std::string seen;
  for (const std::string& hint : outcome.hints) seen += "[" + toolkit::WideToUtf8(toolkit::TextToWide(hint)) + "]";
  EXPECT_EQ(next, expected.size()) << "hints seen: " << seen;
}

// A listener on 127.0.0.1 whose queue of waiting connections is full: a
// connection attempt gets no answer (its first packets are dropped and sent
// again after 1, 2, 4, 8 s) until Release(), from which on every connection
// is taken at once. Makes a connection check last as long as a test needs.
class HeldListener {
 public:
  HeldListener() = default;
  HeldListener(const HeldListener&) = delete;
  HeldListener& operator=(const HeldListener&) = delete;
  ~HeldListener() {
    stop_ = true;
    if (taker_.joinable()) taker_.join();
    for (SOCKET s : {filler_, listener_})
      if (s != INVALID_SOCKET) closesocket(s);
  }

  bool Start(int port) {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 0) != 0)
      return false;
    // One connection never taken fills the queue.
    filler_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return filler_ != INVALID_SOCKET && connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }

  void Release() {
    taker_ = std::thread([this] {
      u_long nonBlocking = 1;
      ioctlsocket(listener_, FIONBIO, &nonBlocking);
      std::vector<SOCKET> taken;
      while (!stop_) {
        const SOCKET client = accept(listener_, nullptr, nullptr);
        if (client != INVALID_SOCKET) taken.push_back(client);
        Sleep(10);
      }
      for (SOCKET s : taken) closesocket(s);
    });
  }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET filler_ = INVALID_SOCKET;
  std::thread taker_;
  std::atomic<bool> stop_{false};
};

TEST_F(UpdateCheckTest, TriesTheServersInOrderAndTakesTheFirstGenuineList) {
  UpdateServer notFound(serverRoot_.Path());
  ASSERT_TRUE(notFound.Start());
  notFound.SetMode(Mode::NotFound);
  AddReleaseFile("a.dll", std::string(3000, 'a'));
  PublishRelease(L"--start-countdown -1 --end-countdown 3");
  server_.SetMode(Mode::Slow);  // long enough for the third hint to be seen
  Configure(closedAddress_, notFound.BaseAddress(), server_.BaseAddress());

  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  ExpectHintsInOrder(outcome, {"正在连接服务器①。。。", "正在连接服务器②。。。", "正在连接服务器③。。。",
                               " 共 1 个文件需要更新！", "2 秒后结束"});
  EXPECT_EQ(notFound.RequestCount(), 1);
  const std::vector<std::vector<std::string>> rows = {{"a.dll", "2.93 KB", "等待中"}};
  EXPECT_EQ(outcome.LastRows(), rows);
  bool ready = false;
  for (const auto& s : outcome.history) {
    if (s.title != "自动更新V3_7 _ Kelo测试" || !s.updateEnabled || !s.visible) continue;
    ready = true;
    EXPECT_EQ(s.client.right - s.client.left, 447);
    EXPECT_EQ(s.client.bottom - s.client.top, 295);
  }
  EXPECT_TRUE(ready) << "titled, update button enabled";
}

TEST_F(UpdateCheckTest, NoGenuineListFromAnyServerEndsWithATimedMessage) {
  UpdateServer notFound(serverRoot_.Path()), garbage(serverRoot_.Path());
  ASSERT_TRUE(notFound.Start());
  ASSERT_TRUE(garbage.Start());
  notFound.SetMode(Mode::NotFound);
  garbage.SetMode(Mode::Garbage);  // 5 MB of noise
  Configure(closedAddress_, notFound.BaseAddress(), garbage.BaseAddress());

  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  ExpectHintsInOrder(outcome,
                     {"正在连接服务器①。。。", "正在连接服务器②。。。", "正在连接服务器③。。。", "服务器连接失败！"});
  bool sawMessage = false;
  for (const auto& s : outcome.history)
    sawMessage |= s.messageBox && s.messageText.find("服务器连接失败！") != std::string::npos;
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(run_.ReadSetting("版本md5"), "");
}

TEST_F(UpdateCheckTest, UpdateSwitchOffComparesNothing) {
  AddReleaseFile("a.dll", "new");
  PublishRelease(L"--updates-off --manual-download http://127.0.0.1/full.zip");
  ConfigureGoodServer();
  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(outcome.SawHint(" 自动更新功能已关闭！"));
  for (const auto& s : outcome.history) EXPECT_TRUE(s.rows.empty());
  EXPECT_EQ(run_.ReadSetting("版本md5"), "");
  EXPECT_EQ(run_.ReadSetting("手动下载"), "") << "switched off before the header is used";
}

TEST_F(UpdateCheckTest, AnnouncementIsLaidOverTheList) {
  AddReleaseFile("a.dll", "new");
  PublishRelease(
      L"--announcement 本次更新修复了若干问题 --manual-download \" http://127.0.0.1/full.zip \" "
      L"--start-countdown -1 --end-countdown 3");
  ConfigureGoodServer();
  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  // The first look with the announcement shown under its caption: a look
  // can fall between the program's steps (box shown, caption not yet set).
  const updater_test::Snapshot* shown = nullptr;
  for (const auto& s : outcome.history)
    if (s.announcementVisible && s.group == "更新公告" && !shown) shown = &s;
  ASSERT_NE(shown, nullptr) << "no look shows the announcement under its caption";
  EXPECT_EQ(shown->announcement.left, shown->list.left);
  EXPECT_EQ(shown->announcement.top, shown->list.top);
  EXPECT_EQ(shown->announcement.right - shown->announcement.left, shown->list.right - shown->list.left + 1);
  EXPECT_EQ(shown->announcement.bottom - shown->announcement.top, 186);
  EXPECT_TRUE(shown->linkVisible);
  EXPECT_EQ(updater::DecipherText(run_.ReadSetting("手动下载")), "http://127.0.0.1/full.zip");
}

TEST_F(UpdateCheckTest, ListsFilesByListedTimeInUtcPlusEight) {
  // Times written by hand: the list says UTC+8, the machine's files are UTC.
  const char* listed = "2019-03-01 12:00:00";
  updater::ListOptions options;
  options.startCountdown = -1;
  options.endCountdown = 2;
  ServeList(updater::ComposeUpdateList(options, {{"same.dll", listed, 10, ""},
                                                 {"older.dll", listed, 10, ""},
                                                 {"missing.dll", listed, 10, "plugin\\"},
                                                 {"bad.dll", "not a time", 10, ""}}));
  for (const char* name : {"same.dll", "older.dll", "bad.dll"})
    ASSERT_TRUE(testing_support::WriteFileBytes(run_.File(name), "old"));
  const int64_t time = updater_test::ListTime(listed);
  ASSERT_TRUE(updater_test::SetWriteTime(run_.File("same.dll"), time));
  ASSERT_TRUE(updater_test::SetWriteTime(run_.File("older.dll"), time - 10'000'000));
  ConfigureGoodServer();

  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  const std::vector<std::vector<std::string>> rows = {{"older.dll", "0.01 KB", "等待中"},
                                                      {"missing.dll", "0.01 KB", "等待中"}};
  EXPECT_EQ(outcome.LastRows(), rows);
}

TEST_F(UpdateCheckTest, NothingToUpdateInHiddenModeStaysHiddenAndStartsNothing) {
  AddReleaseFile("a.dll", "same");
  PublishRelease(L"--after-update after.exe --latest-version V1.2 --version-digest 0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(testing_support::WriteFileBytes(run_.File("a.dll"), "same"));
  ASSERT_TRUE(updater_test::SetWriteTime(run_.File("a.dll"), updater_test::WriteTimeOf(release_.File("a.dll"))));
  ConfigureGoodServer();

  const Outcome hidden = RunUpdater("- 52817");
  ASSERT_TRUE(hidden.exited);
  EXPECT_FALSE(hidden.everVisible);
  EXPECT_TRUE(hidden.SawHint(" 已经是最新版本！"));
  Sleep(500);
  EXPECT_EQ(GetFileAttributesA(run_.File("marker.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(run_.ReadSetting("版本md5"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(run_.ReadSetting("最新版本"), "V1.2");  // the INI functions drop the padding

  const Outcome shown = RunUpdater("");
  ASSERT_TRUE(shown.exited);
  EXPECT_TRUE(shown.everVisible);
  EXPECT_TRUE(shown.SawHint(" 已经是最新版本！"));
  EXPECT_TRUE(updater_test::WaitForFile(run_.File("marker.txt"), 10000)) << "after-update program started";
}

TEST_F(UpdateCheckTest, DamagedListsWriteNothingAndStartNothing) {
  // A short header, lines without markers, names and folders reaching out of
  // the run directory or naming another file, an after-update program
  // outside it.
  std::string list = std::string("0") + std::string(updater::kCheckText) + "short丨wbyx丨" +
                     updater::EncipherText("..\\after.exe") + "丨wbyx丨\r\n";
  list += "no markers at all\r\n";
  list += "..#2030-01-01 00:00:00&5*@\r\n";
  list += "evil.dll#2030-01-01 00:00:00&5*..\\@\r\n";
  list += "evil2.dll#2030-01-01 00:00:00&5*sub\\..\\..\\@\r\n";
  list += "a\\b.dll#2030-01-01 00:00:00&5*@\r\n";
  // a stream of the after-update program, a device, a drive-relative
  // folder, a network share, a negative size, a year past 9999
  list += "evil.dll#2030-01-01 00:00:00&5*after.exe:@\r\n";
  list += "nul#2030-01-01 00:00:00&5*@\r\n";
  list += "evil.dll#2030-01-01 00:00:00&5*C:@\r\n";
  list += "evil.dll#2030-01-01 00:00:00&5*\\\\127.0.0.1\\c$\\x:\\@\r\n";
  list += "evil.dll#2030-01-01 00:00:00&-5*@\r\n";
  list += "evil.dll#99999-01-01 00:00:00&5*@";
  ServeList(list);
  ConfigureGoodServer();
  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(outcome.SawHint(" 已经是最新版本！"));
  for (const auto& s : outcome.history) EXPECT_TRUE(s.rows.empty());
  Sleep(500);
  EXPECT_EQ(GetFileAttributesA(run_.File("marker.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UpdateCheckTest, WaitsForTheNetworkAndGoesOnOnceItIsThere) {
  AddReleaseFile("a.dll", "new");
  PublishRelease(L"--start-countdown -1 --end-countdown 2");
  // The connection check's address answers only after a while.
  UpdateServer late(serverRoot_.Path());
  ASSERT_TRUE(late.Start());
  const int port = late.Port();
  const std::string lateAddress = late.BaseAddress();
  late.Stop();
  const std::string servers[3] = {server_.BaseAddress(), server_.BaseAddress(), server_.BaseAddress()};
  run_.Configure(updater_test::kSoftwareName, servers, lateAddress);

  UpdateServer revived(serverRoot_.Path());
  bool waiting = false, listedBeforeNetwork = false, revivedStarted = false;
  const Outcome outcome = RunUpdater("", 60000, [&](const updater_test::Snapshot& s) {
    if (s.hint.find("：等待网络连接......") == 8 && s.hint[2] == ':' && s.hint[5] == ':') waiting = true;
    if (!revivedStarted && !s.rows.empty()) listedBeforeNetwork = true;
    if (waiting && !revivedStarted) revivedStarted = revived.Start(port);
  });
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(waiting);
  EXPECT_TRUE(revivedStarted);
  EXPECT_FALSE(listedBeforeNetwork);
  ExpectHintsInOrder(outcome, {" 共 1 个文件需要更新！", "1 秒后结束"});
  EXPECT_EQ(outcome.LastRows().size(), 1u);
}

// While waiting for the network the timer ticks every 10 s; a connection
// check that takes longer than that spans a tick, which must not start a
// second check: one title suffix, one list request, every row once.
TEST_F(UpdateCheckTest, AConnectionCheckLongerThanATickStartsOneUpdateCheck) {
  AddReleaseFile("a.dll", "new");
  // The end countdown outlasts the slower of two overlapping checks, which
  // gets its answer a few seconds after the faster one.
  PublishRelease(L"--start-countdown -1 --end-countdown 12");
  UpdateServer probe(serverRoot_.Path());
  ASSERT_TRUE(probe.Start());
  const int port = probe.Port();
  const std::string checkAddress = probe.BaseAddress();
  probe.Stop();  // the first check finds nothing listening
  const std::string servers[3] = {server_.BaseAddress(), server_.BaseAddress(), server_.BaseAddress()};
  run_.Configure(updater_test::kSoftwareName, servers, checkAddress);

  HeldListener held;
  bool waiting = false, doubled = false;
  std::atomic<bool> heldStarted{false};
  std::thread releaser;
  size_t mostRows = 0;
  const Outcome outcome = RunUpdater("", 90000, [&](const updater_test::Snapshot& s) {
    if (!waiting && s.hint.find("：等待网络连接......") != std::string::npos) {
      waiting = true;
      heldStarted = held.Start(port);  // the tick at 10 s starts a check that hangs
      // Past the tick at 20 s, while the first check still waits; it gets
      // its answer at its next attempt (about 25 s).
      releaser = std::thread([&held] {
        Sleep(23000);
        held.Release();
      });
    }
    doubled |= s.title.find("Kelo测试 _ Kelo测试") != std::string::npos;
    mostRows = std::max(mostRows, s.rows.size());
  });
  if (releaser.joinable()) releaser.join();
  EXPECT_TRUE(outcome.exited);
  ASSERT_TRUE(heldStarted);
  EXPECT_FALSE(doubled) << "two update checks: the title was extended twice";
  EXPECT_EQ(mostRows, 1u);
  EXPECT_EQ(updater_test::ListRequests(server_), 1);
  ExpectHintsInOrder(outcome, {" 共 1 个文件需要更新！", "1 秒后结束"});
}

// The update check's worker only fetches and reads; the window thread shows
// what it found, and the message that ends a failed check is the window
// thread's, as every window of the updater is.
TEST_F(UpdateCheckTest, TheFailureMessageBelongsToTheWindowThread) {
  Configure(closedAddress_, closedAddress_, closedAddress_);
  const Outcome outcome = RunUpdater("");
  ASSERT_TRUE(outcome.exited);
  bool sawMessage = false;
  for (const auto& s : outcome.history) {
    if (!s.messageBox) continue;
    sawMessage = true;
    EXPECT_TRUE(s.messageOnWindowThread) << "the message box was made by another thread";
  }
  EXPECT_TRUE(sawMessage);
}

}  // namespace
