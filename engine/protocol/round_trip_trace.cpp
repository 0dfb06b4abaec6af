/*
 * Gathers the timings of waited commands in memory and appends them as text to the trace file.
 * NoteRead leaves the latest read in shared atomics, and TakeRead copies it into a record. Add and
 * Write share the list of finished records under one mutex.
 */
#include "engine/protocol/round_trip_trace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine {
namespace {

const char* TraceFile() {
  // Looked up once and kept, so changing the variable later has no effect; an empty value counts
  // as unset.
  static const char* file = std::getenv("KELO_ENGINE_TRACE");
  return file && *file ? file : nullptr;
}

std::atomic<std::int64_t> lastRead{0};
std::atomic<bool> lastReadByWaiter{false};
std::atomic<bool> lastReadAfterSleep{false};
std::mutex recordsMutex;
std::vector<RoundTripTrace::Record> records;

}  // namespace

bool RoundTripTrace::On() { return TraceFile() != nullptr; }

std::int64_t RoundTripTrace::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RoundTripTrace::NoteRead(bool byWaiter, bool afterSleep) {
  if (!On()) return;
  lastRead = Now();
  lastReadByWaiter = byWaiter;
  lastReadAfterSleep = afterSleep;
}

void RoundTripTrace::TakeRead(Record& record) {
  record.at[kRead] = lastRead;
  record.readByWaiter = lastReadByWaiter;
  record.readAfterSleep = lastReadAfterSleep;
}

void RoundTripTrace::Add(Record&& record) {
  std::lock_guard<std::mutex> lock(recordsMutex);
  records.push_back(std::move(record));
}

void RoundTripTrace::Write() {
  if (!On()) return;
  std::lock_guard<std::mutex> lock(recordsMutex);
  FILE* out = std::fopen(TraceFile(), "a");
  if (!out) return;
  // Microseconds from the command's start to each later mark.
  for (const Record& r : records) {
    std::fprintf(out, "%s", r.method.c_str());
    // A mark still at zero prints -1.0; one set 1500000 ns after kIssued prints 1500.0.
    for (int m = kSent; m < kMarkCount; ++m)
      std::fprintf(out, " %.1f", r.at[m] ? static_cast<double>(r.at[m] - r.at[kIssued]) / 1000.0 : -1.0);
    std::fprintf(out, " %d %d %d\n", r.readByWaiter ? 1 : 0, r.readAfterSleep ? 1 : 0, r.interrupts);
  }
  std::fclose(out);
  // Keeps a second Write from appending the same lines again; when the file cannot be opened, the
  // records stay.
  records.clear();
}

}  // namespace engine
