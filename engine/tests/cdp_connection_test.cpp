/*
 * Runs CdpConnection against a fake browser that records what is sent. Call blocks its thread
 * until it has a result, so a second thread plays the browser: it waits for the command, reads its
 * id from the recorded JSON and hands the connection an answer, a failure or a close. The tests
 * cover answers out of order, closing, failed sessions, nested calls, oversized answers, timeouts
 * and malformed messages.
 */
#include "engine/protocol/cdp_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace engine {
namespace {

// Records what the connection sends; the test answers as the browser would.
class FakeBrowser : public MessageSender {
 public:
  bool Send(const std::string& message) override {
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back(Json::parse(message));
    cv.notify_all();
    return accept;
  }
  // Blocks without a timeout until message `index`, counted from 0, is recorded. Returns a copy,
  // since `sent` may move its elements as it grows.
  Json WaitForSent(size_t index) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return sent.size() > index; });
    return sent[index];
  }
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Json> sent;
  bool accept = true;
};

struct Fixture : ::testing::Test {
  // Must stay above `connection`, which is built from it and so is destroyed first.
  FakeBrowser browser;
  std::vector<std::string> events;
  CdpConnection connection{browser, [this](const std::string& session, const std::string& method, Json&&) {
                             events.push_back(session + "/" + method);
                           }};
};

TEST_F(Fixture, AnswersMatchTheirCommandsByIdInAnyOrder) {
  // Waits for both commands, then answers the second one first; the event sent before them must
  // reach the handler and complete no call.
  std::thread browserSide([&] {
    const Json first = browser.WaitForSent(0);
    const Json second = browser.WaitForSent(1);
    connection.OnMessage(
        Json{{"method", "Page.loadEventFired"}, {"sessionId", "S"}, {"params", Json::object()}}.dump());
    connection.OnMessage(Json{{"id", second["id"]}, {"result", {{"n", 2}}}}.dump());
    connection.OnMessage(Json{{"id", first["id"]}, {"error", {{"message", "nope"}}}}.dump());
  });
  CdpResult second;
  std::thread other([&] {
    // Holds "Two" back until "One" is recorded, so that sent[0] and sent[1] have a known order.
    browser.WaitForSent(0);
    second = connection.Call("Two", Json::object(), "S", std::chrono::seconds(10));
  });
  const CdpResult first = connection.Call("One", {{"a", 1}}, "", std::chrono::seconds(10));
  other.join();
  browserSide.join();
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.error, "nope");
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.value["n"], 2);
  EXPECT_EQ(browser.sent[1]["sessionId"], "S");
  EXPECT_EQ(events, std::vector<std::string>{"S/Page.loadEventFired"});
}

TEST_F(Fixture, ClosingFailsEveryWaiterAtOnceAndLaterCalls) {
  std::thread closer([&] {
    browser.WaitForSent(0);
    connection.OnClosed("browser ended");
  });
  const auto start = std::chrono::steady_clock::now();
  const CdpResult result = connection.Call("Slow", Json::object(), "", std::chrono::seconds(30));
  closer.join();
  EXPECT_FALSE(result.ok);
  // The call allows 30 seconds, so a return in under 5 shows that the close ended the wait and not
  // the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(connection.Call("After", Json::object(), "", std::chrono::seconds(30)).ok);
  bool called = false;
  EXPECT_FALSE(connection.SendAsync("After", Json::object(), "", [&](CdpResult&&) { called = true; }));
}

TEST_F(Fixture, AFailedSessionFailsOnlyItsOwnCommands) {
  // Once both commands are out, fails one session and answers the other, so neither call has to
  // run into its timeout.
  std::thread killer([&] {
    browser.WaitForSent(1);
    connection.FailSession("dead", "renderer ended");
    const Json live = browser.sent[0]["sessionId"] == "live" ? browser.sent[0] : browser.sent[1];
    connection.OnMessage(Json{{"id", live["id"]}, {"result", Json::object()}}.dump());
  });
  CdpResult live;
  std::thread liveCaller([&] { live = connection.Call("A", Json::object(), "live", std::chrono::seconds(10)); });
  browser.WaitForSent(0);
  const CdpResult dead = connection.Call("B", Json::object(), "dead", std::chrono::seconds(30));
  liveCaller.join();
  killer.join();
  EXPECT_FALSE(dead.ok);
  EXPECT_TRUE(live.ok);
  EXPECT_FALSE(connection.Call("C", Json::object(), "dead", std::chrono::seconds(30)).ok);
}

TEST_F(Fixture, InterruptRunsTheWaitersWorkAndNestedCallsComplete) {
  std::atomic<int> drained{0};
  std::thread browserSide([&] {
    const Json outer = browser.WaitForSent(0);
    // Wakes the outer wait so that it runs its work, which sends the inner command awaited next.
    connection.Interrupt();
    const Json inner = browser.WaitForSent(1);  // sent from inside the outer wait
    connection.OnMessage(Json{{"id", inner["id"]}, {"result", {{"v", "inner"}}}}.dump());
    connection.OnMessage(Json{{"id", outer["id"]}, {"result", {{"v", "outer"}}}}.dump());
  });
  CdpResult inner;
  const CdpResult outer = connection.Call("Outer", Json::object(), "", std::chrono::seconds(10), [&] {
    // The work may run more than once during the outer wait; only the first run makes the nested
    // call, so there is a single inner command.
    if (drained++ == 0) inner = connection.Call("Inner", Json::object(), "", std::chrono::seconds(10));
  });
  browserSide.join();
  EXPECT_TRUE(outer.ok);
  EXPECT_EQ(inner.value["v"], "inner");
  EXPECT_GE(drained.load(), 1);
}

TEST_F(Fixture, AnAnswerOverTheLimitFailsItsCallWithTheReason) {
  std::thread browserSide([&] {
    const Json sent = browser.WaitForSent(0);
    // Heads of messages that answer nothing waited for change nothing.
    connection.OnOversized(R"({"method":"Page.screencastFrame","params":{)", 99, 10);
    connection.OnOversized(R"({"id":99999,"result":{)", 99, 10);
    connection.OnOversized(R"({"id":)", 99, 10);
    // This head breaks off in the middle of the JSON, so the id has to be read from incomplete
    // text. 99 is the message's size and 10 the limit, as the expected error shows.
    connection.OnOversized("{\"id\":" + std::to_string(sent["id"].get<std::int64_t>()) + ",\"result\":{\"resu", 99, 10);
  });
  const CdpResult big = connection.Call("Big", Json::object(), "", std::chrono::seconds(10));
  browserSide.join();
  EXPECT_FALSE(big.ok);
  EXPECT_EQ(big.error, "the answer of 99 bytes is over the limit of 10 bytes a message may have");
}

TEST_F(Fixture, TimeoutsAndGarbageAreFailuresNotCrashes) {
  EXPECT_FALSE(connection.Call("Never", Json::object(), "", std::chrono::milliseconds(50)).ok);
  // These range from empty and broken text to valid JSON with a wrongly typed id or one no call
  // waits for; an exception escaping OnMessage would fail the test.
  for (const char* garbage : {"", "{", "[]", "{\"id\":\"x\"}", "{\"method\":5}", "{\"id\":999,\"result\":{}}"})
    connection.OnMessage(garbage);
  browser.accept = false;
  EXPECT_FALSE(connection.Call("Unsent", Json::object(), "", std::chrono::seconds(10)).ok);
}

}  // namespace
}  // namespace engine
