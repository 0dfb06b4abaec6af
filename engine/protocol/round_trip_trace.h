// Timestamps along each waited command's round trip, to find where slow ones
// lose their time. Off unless KELO_ENGINE_TRACE names a file: the records go
// there, one line per command, when the connection ends (the columns are in
// README.md). Pure C++.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

class RoundTripTrace {
 public:
  enum Mark { kIssued, kSent, kRead, kParsed, kSettled, kReturned, kMarkCount };
  struct Record {
    std::string method;
    std::int64_t at[kMarkCount] = {};  // steady-clock nanoseconds
    bool readByWaiter = false;         // the waiting thread read the answer
    bool readAfterSleep = false;       // after waiting in select
    int interrupts = 0;                // posted-task runs during the wait
  };

  static bool On();
  static std::int64_t Now();
  // The transport has just read bytes (on the waiting thread or not); the
  // answer parsed next takes that time.
  static void NoteRead(bool byWaiter, bool afterSleep);
  static void TakeRead(Record& record);
  static void Add(Record&& record);
  // Appends the records so far to the file.
  static void Write();
};

}  // namespace engine
