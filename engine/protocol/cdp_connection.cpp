/*
 * Matches commands sent through a MessageSender with their answers by id, and passes messages
 * without an id to the event sink. Call blocks for its answer while SendAsync gets it through a
 * completion; both register before sending, so even an immediate answer finds its entry. Answers,
 * a closed connection and a failed session take entries out of the pending map and then settle
 * them. mutex_ guards that map, the dead sessions, the interrupt count and the closed flag, and is
 * released before any callback runs.
 */
#include "engine/protocol/cdp_connection.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "base/scope_guard.h"
#include "engine/protocol/protocol_json.h"

namespace engine {

CdpConnection::CdpConnection(MessageSender& sender, EventSink sink) : sender_(sender), sink_(std::move(sink)) {}

// Returns 0 when the connection is closed or the session is dead, and the command must then not be
// sent. Check and insertion share one lock, so OnClosed and FailSession either find the entry and
// fail it or have it refused here; no command is left waiting in between.
std::int64_t CdpConnection::Register(std::shared_ptr<Pending> pending, const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || (!sessionId.empty() && deadSessions_.count(sessionId))) return 0;
  pending->sessionId = sessionId;
  const std::int64_t id = nextId_++;
  pending_[id] = std::move(pending);
  return id;
}

std::string CdpConnection::Compose(std::int64_t id, const std::string& method, Json&& params,
                                   const std::string& sessionId) {
  Json message = {{"id", id}, {"method", method}};
  if (!params.is_null()) message["params"] = std::move(params);
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // Invalid UTF-8 in the parameters is replaced; by default dump would throw.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Waits in two stages: first this thread pumps the transport itself, then, once Pump returns
// false, it sleeps on changed_ until another thread delivers the answer.
CdpResult CdpConnection::Call(const std::string& method, Json params, const std::string& sessionId,
                              std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting) {
  auto pending = std::make_shared<Pending>();
  const bool tracing = RoundTripTrace::On();
  if (tracing) {
    pending->trace.method = method;
    pending->trace.at[RoundTripTrace::kIssued] = RoundTripTrace::Now();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read before sending, so an Interrupt during the send is not missed: with 4 here and 5
    // afterwards, the first Settled sees the difference and runs whileWaiting.
    pending->interruptsAtStart = interrupts_;
  }
  const std::int64_t id = Register(pending, sessionId);
  if (id == 0) return {false, {}, "connection or page closed"};
  const bool sent = sender_.Send(Compose(id, method, std::move(params), sessionId));
  if (tracing) pending->trace.at[RoundTripTrace::kSent] = RoundTripTrace::Now();
  Wait wait{id, method, pending, whileWaiting};
  wait.sentAt = std::chrono::steady_clock::now();
  // Looking without sleeping pays only while answers come within the
  // window: for longer work it takes the processor from the browser.
  wait.spinUntil = wait.sentAt + (quickAnswers_ ? kAnswerSpin : std::chrono::microseconds(0));
  if (!sent) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.erase(id);
    return {false, {}, "send failed"};
  }
  // The timeout counts from the end of the send, not from the start of the call.
  wait.deadline = std::chrono::steady_clock::now() + timeout;
  wait.seenInterrupts = pending->interruptsAtStart;
  // Whatever the wait throws (what runs while waiting is the program's),
  // the command is no longer waited for.
  auto forget = base::OnScopeExit([this, id] {
    // The entry is often gone already, taken with the answer; erasing an absent id does nothing.
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.erase(id);
  });
  CdpResult out;
  if (PumpUntilSettled(wait, out)) return Answered(wait, std::move(out));
  // Declared after `forget`, so it is destroyed first and releases mutex_ before that guard locks
  // it again.
  std::unique_lock<std::mutex> lock(mutex_);
  while (!Settled(wait, lock, out))
    changed_.wait_until(lock, wait.deadline, [&] { return wait.pending->done || interrupts_ != wait.seenInterrupts; });
  return Answered(wait, std::move(out));
}

// Needs `lock` held. True means `out` is final, with an answer, a failure or a timeout; false
// means keep waiting. The answer is looked at before the deadline, so one that has arrived wins
// even if time has run out.
bool CdpConnection::Settled(Wait& wait, std::unique_lock<std::mutex>& lock, CdpResult& out) {
  for (;;) {
    if (wait.pending->done) {
      if (RoundTripTrace::On()) wait.pending->trace.at[RoundTripTrace::kSettled] = RoundTripTrace::Now();
      out = std::move(wait.pending->result);
      return true;
    }
    if (interrupts_ != wait.seenInterrupts && wait.whileWaiting) {
      // Interrupts that pile up are handled together: from 4 seen to 7 counted, whileWaiting runs
      // once.
      wait.seenInterrupts = interrupts_;
      ++wait.pending->trace.interrupts;
      // The callback may send commands of its own, which lock mutex_. Afterwards everything is
      // checked again, as the answer may have come meanwhile.
      lock.unlock();
      wait.whileWaiting();
      lock.lock();
      continue;
    }
    // Noted even without a callback; otherwise the wait in Call would find its condition true at
    // once and never sleep.
    wait.seenInterrupts = interrupts_;
    if (std::chrono::steady_clock::now() >= wait.deadline) {
      pending_.erase(wait.id);
      out = {false, {}, wait.method + " timed out"};
      return true;
    }
    return false;
  }
}

// The waiting thread reads the answer itself where the transport allows:
// handing it over from another thread costs more than the answer does.
bool CdpConnection::PumpUntilSettled(Wait& wait, CdpResult& out) {
  for (;;) {
    {
      // Released before Pump, which can deliver a message to OnMessage on this very thread.
      std::unique_lock<std::mutex> lock(mutex_);
      if (Settled(wait, lock, out)) return true;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(wait.deadline - now);
    const auto spin = std::chrono::duration_cast<std::chrono::microseconds>(wait.spinUntil - now);
    // Slices bound how long an interrupt or the deadline goes unnoticed. A deadline 2 ms past
    // gives -2000 microseconds, which becomes 0.
    if (!sender_.Pump(std::clamp(left, std::chrono::microseconds(0), kPumpSlice),
                      std::clamp(spin, std::chrono::microseconds(0), kAnswerSpin)))
      return false;
  }
}

CdpResult CdpConnection::Answered(const Wait& wait, CdpResult&& out) {
  // Decides whether the next Call looks without sleeping: one slow answer turns that off, one
  // quick answer turns it on again.
  quickAnswers_ = std::chrono::steady_clock::now() - wait.sentAt <= kAnswerSpin;
  // Timed-out calls have no settled stamp and are not recorded.
  if (RoundTripTrace::On() && wait.pending->trace.at[RoundTripTrace::kSettled]) {
    wait.pending->trace.at[RoundTripTrace::kReturned] = RoundTripTrace::Now();
    RoundTripTrace::Add(std::move(wait.pending->trace));
  }
  return std::move(out);
}

// Has no deadline: the entry stays until an answer, a closed connection or a failed session
// settles it. The completion runs on the thread that brings that news.
bool CdpConnection::SendAsync(const std::string& method, Json params, const std::string& sessionId, Completion done) {
  auto pending = std::make_shared<Pending>();
  pending->completion = std::move(done);
  const std::int64_t id = Register(pending, sessionId);
  if (id == 0) return false;
  if (!sender_.Send(Compose(id, method, std::move(params), sessionId))) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.erase(id);
    return false;
  }
  return true;
}

void CdpConnection::Interrupt() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A count rather than a flag, since several Calls may wait at once and each compares it with
    // the value it last saw.
    ++interrupts_;
  }
  changed_.notify_all();
}

void CdpConnection::OnMessage(const std::string& text) {
  Json message = ParseProtocolMessage(text);
  if (!message.is_object()) return;
  const auto id = message.find("id");
  if (id == message.end()) {
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string()) return;
    std::string sessionId = message.value("sessionId", std::string());
    Json params = message.contains("params") ? std::move(message["params"]) : Json::object();
    // Runs without mutex_, so the sink may send commands.
    sink_(sessionId, method->get<std::string>(), std::move(params));
    return;
  }
  if (!id->is_number_integer()) return;
  CdpResult result;
  if (message.contains("error")) {
    result.ok = false;
    result.error = message["error"].value("message", std::string("protocol error"));
  } else {
    result.ok = true;
    result.value = message.contains("result") ? std::move(message["result"]) : Json::object();
  }
  std::shared_ptr<Pending> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = pending_.find(id->get<std::int64_t>());
    if (it == pending_.end()) return;  // the caller gave up waiting
    // Taking the entry out under the lock means a second answer with the same id finds nothing.
    pending = std::move(it->second);
    pending_.erase(it);
    // A waiting Call takes the answer here; a completion below.
    if (!pending->completion) {
      if (RoundTripTrace::On()) {
        RoundTripTrace::TakeRead(pending->trace);
        pending->trace.at[RoundTripTrace::kParsed] = RoundTripTrace::Now();
      }
      std::swap(pending->result, result);
      pending->done = true;
    }
  }
  // The completion is called unlocked, so it can send the next command.
  if (pending->completion)
    pending->completion(std::move(result));
  else
    changed_.notify_all();
}

// Fails the command whose answer was too large, so its caller need not wait for the timeout. Only
// the start of the message is at hand, so the id is read by hand instead of parsed as JSON.
void CdpConnection::OnOversized(const std::string& head, std::uint64_t size, std::uint64_t limit) {
  // The browser writes an answer's id first: {"id":12,"result":...
  static constexpr char kIdStart[] = "{\"id\":";
  if (head.compare(0, sizeof(kIdStart) - 1, kIdStart) != 0) return;  // an event: nobody waits for it
  std::int64_t id = 0;
  std::size_t at = sizeof(kIdStart) - 1;
  // For {"id":12, reading starts at 6, id becomes 1 and then 12, and the comma stops it at 8. The
  // bound on id keeps the multiplication from overflowing on a long run of digits.
  for (; at < head.size() && head[at] >= '0' && head[at] <= '9' && id < (std::int64_t{1} << 53); ++at)
    id = id * 10 + (head[at] - '0');
  if (at == sizeof(kIdStart) - 1) return;
  std::map<std::int64_t, std::shared_ptr<Pending>> failed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;  // the caller gave up waiting
    failed.insert(*it);
    pending_.erase(it);
  }
  Fail(failed, "the answer of " + std::to_string(size) + " bytes is over the limit of " + std::to_string(limit) +
                   " bytes a message may have");
}

// Expects entries already removed from pending_ and mutex_ not held. Waiting Calls are settled
// under the lock; completions run after it is released.
void CdpConnection::Fail(std::map<std::int64_t, std::shared_ptr<Pending>>& failed, const std::string& why) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : failed) {
      if (entry.second->completion) continue;
      entry.second->result = {false, {}, why};
      entry.second->done = true;
    }
  }
  changed_.notify_all();
  for (auto& entry : failed)
    if (entry.second->completion) entry.second->completion({false, {}, why});
}

void CdpConnection::OnClosed(const std::string& why) {
  std::map<std::int64_t, std::shared_ptr<Pending>> failed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
    // Done under the same lock as closed_, so nothing can be registered after the map is emptied.
    failed.swap(pending_);
  }
  Fail(failed, "connection closed: " + why);
}

// Also true for every session once the whole connection is closed.
bool CdpConnection::SessionFailed(const std::string& sessionId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_ || deadSessions_.count(sessionId) != 0;
}

void CdpConnection::FailSession(const std::string& sessionId, const std::string& why) {
  std::map<std::int64_t, std::shared_ptr<Pending>> failed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // From here on Register refuses commands for this session.
    deadSessions_[sessionId] = why;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second->sessionId == sessionId) {
        // Copied before the erase, which destroys the map's own element.
        failed.insert(*it);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  Fail(failed, why);
}

bool CdpConnection::IsClosed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace engine
