// A DevTools-protocol connection over any message transport. Each command
// gets an id and a one-shot waiter; answers are matched by id on the
// thread reading the transport; when the transport closes every waiter fails at
// once. Pure C++ (no Windows), so it is tested against a fake transport.
#pragma once
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/protocol/round_trip_trace.h"

namespace engine {

using Json = nlohmann::json;

// Where commands go. Send may be called from any thread.
class MessageSender {
 public:
  virtual ~MessageSender() = default;
  virtual bool Send(const std::string& message) = 0;
  // Reads and handles, on the calling thread, what arrives within `wait`,
  // looking for it without a wait on the socket for the first `spin` of it
  // (the transport decides how often it looks meanwhile). False when
  // the transport cannot be read that way (or has ended): the caller then
  // sleeps until the reader thread hands the answer over.
  virtual bool Pump(std::chrono::microseconds /*wait*/, std::chrono::microseconds /*spin*/) { return false; }
};

// A command's answer: read it, or send the command with a call whose name
// says its answer does not matter (CallIgnoringAnswer).
struct [[nodiscard]] CdpResult {
  bool ok = false;
  Json value;         // the answer's "result" when ok
  std::string error;  // why not, when not ok
};

class CdpConnection {
 public:
  // Events reach the sink one at a time, in order, on the thread reading
  // the transport: its reader thread, or a thread waiting in Call, which
  // reads it itself (see MessageSender::Pump).
  using EventSink = std::function<void(const std::string& sessionId, const std::string& method, Json&& params)>;
  // Called, on the thread reading the transport, with the answer of a
  // command sent with SendAsync.
  using Completion = std::function<void(CdpResult&&)>;

  CdpConnection(MessageSender& sender, EventSink sink);
  CdpConnection(const CdpConnection&) = delete;
  CdpConnection& operator=(const CdpConnection&) = delete;

  // Sends a command and waits for its answer, at most `timeout`. Whenever
  // Interrupt() is called during the wait, `whileWaiting` runs on the
  // waiting thread (it may call Call again: waits nest).
  CdpResult Call(const std::string& method, Json params, const std::string& sessionId,
                 std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting = {});
  // Call, for a command that is waited for but whose answer does not matter.
  void CallIgnoringAnswer(const std::string& method, Json params, const std::string& sessionId,
                          std::chrono::milliseconds timeout) {
    static_cast<void>(Call(method, std::move(params), sessionId, timeout));
  }

  // Sends a command without waiting; `done` (may be empty) gets the answer,
  // or a failure when the connection closes first.
  bool SendAsync(const std::string& method, Json params, const std::string& sessionId, Completion done = {});

  // Fails at once every command still waiting on `sessionId` (its page
  // died), and every later one sent on it.
  void FailSession(const std::string& sessionId, const std::string& why);

  // Whether commands on `sessionId` fail at once (its page died, or the
  // connection closed).
  bool SessionFailed(const std::string& sessionId) const;

  // Wakes every waiting Call so it runs its `whileWaiting`.
  void Interrupt();

  // Reader-thread entry points.
  void OnMessage(const std::string& text);
  // A message over the transport's limit was skipped: the command it
  // answered (read from its first bytes) fails, saying why.
  void OnOversized(const std::string& head, std::uint64_t size, std::uint64_t limit);
  void OnClosed(const std::string& why);

  bool IsClosed() const;

 private:
  // How long one read on the waiting thread may block before the wait
  // checks its deadline and interrupts again.
  static constexpr std::chrono::microseconds kPumpSlice{2000};
  // How long after sending a command the waiting thread looks for its
  // answer without sleeping in a wait. Most answers come within it, and
  // under Wine waking a sleeping thread costs a good part of a whole round
  // trip: on a busy machine the script round trips that slept took 2 to 6
  // times as long as those that did not, and made up the slowest
  // hundredth. Looking costs no trip to the Wine server, and after its
  // first millisecond it pauses between looks (see WebSocketClient::Pump),
  // so the window covers the slow answers too.
  static constexpr std::chrono::microseconds kAnswerSpin{20000};
  // Whether the last answer came within kAnswerSpin.
  std::atomic<bool> quickAnswers_{true};
  struct Pending {
    bool done = false;
    CdpResult result;
    Completion completion;  // set for SendAsync
    std::string sessionId;
    std::uint64_t interruptsAtStart = 0;
    RoundTripTrace::Record trace;  // kept when tracing
  };
  // One Call's wait for its answer.
  struct Wait {
    std::int64_t id;
    const std::string& method;
    std::shared_ptr<Pending> pending;
    const std::function<void()>& whileWaiting;
    std::chrono::steady_clock::time_point sentAt{};
    std::chrono::steady_clock::time_point spinUntil{};  // looks without sleeping until then
    std::chrono::steady_clock::time_point deadline{};
    std::uint64_t seenInterrupts = 0;
  };
  // Under `lock` (on mutex_): true when the wait is over, `out` then holds
  // the answer or the timeout. Runs `whileWaiting` (unlocked) after an
  // interrupt.
  bool Settled(Wait& wait, std::unique_lock<std::mutex>& lock, CdpResult& out);
  // Reads the transport on the waiting thread until the wait is settled;
  // false when the transport cannot be read that way.
  bool PumpUntilSettled(Wait& wait, CdpResult& out);
  // The answer, noting whether it came within the look-ahead.
  CdpResult Answered(const Wait& wait, CdpResult&& out);

  void Fail(std::map<std::int64_t, std::shared_ptr<Pending>>& failed, const std::string& why);

  std::int64_t Register(std::shared_ptr<Pending> pending, const std::string& sessionId);
  std::string Compose(std::int64_t id, const std::string& method, Json&& params, const std::string& sessionId);

  MessageSender& sender_;
  EventSink sink_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::int64_t, std::shared_ptr<Pending>> pending_;
  std::int64_t nextId_ = 1;
  std::uint64_t interrupts_ = 0;
  bool closed_ = false;
  std::map<std::string, std::string> deadSessions_;  // session -> why
};

}  // namespace engine
