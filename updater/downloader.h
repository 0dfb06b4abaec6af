// The background HTTP file downloader of the update run: one transfer at a
// time on its own thread, reported through events.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace updater {

enum class DownloadEvent {
  SizeKnown,     // value: the size the server announced (0 when unknown)
  Progress,      // value: bytes received so far
  Finished,      // value: bytes received; once per transfer, success or not
  ThreadFailed,  // the transfer thread ended abnormally
};
using DownloadHandler = std::function<void(DownloadEvent event, int64_t value)>;

// How the last transfer ended.
enum class TransferOutcome {
  kComplete,         // the whole body, status 200: the file holds it
  kFailed,           // anything else: the file is empty
  kLongerThanLimit,  // the server announced more than the transfer may take; nothing read
};

struct DownloadTimeouts {
  DWORD connectMs = 5000;
  DWORD sendMs = 5000;
  DWORD receiveMs = 10000;
};

class FileDownloader {
 public:
  FileDownloader() = default;
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;
  ~FileDownloader();

  // Starts fetching `address` into `destination`. Only a complete answer
  // with status 200 is kept: on any failure the destination is left empty,
  // so no error page or cut-off body is ever taken for the file. With
  // `maxBytes`, the body is never read past that many bytes. False when a
  // transfer is still running.
  bool Start(const std::string& address, const std::string& destination, const DownloadTimeouts& timeouts,
             DownloadHandler handler, std::optional<int64_t> maxBytes = std::nullopt);
  // Of the last transfer, once its Finished event came: an empty body is
  // complete too, so its size tells nothing.
  TransferOutcome Outcome() const { return outcome_; }
  // Asks the running transfer to stop; its Finished event still comes.
  void Cancel() { cancel_ = true; }
  // Waits for the transfer thread to end.
  void Join();

  int64_t BytesReceived() const { return received_; }
  double Speed() const { return speed_; }  // bytes per second, recent

 private:
  void Transfer(std::string address, std::string destination, DownloadTimeouts timeouts,
                std::optional<int64_t> maxBytes);
  TransferOutcome Fetch(const std::string& address, HANDLE file, const DownloadTimeouts& timeouts,
                        std::optional<int64_t> maxBytes);
  void UpdateSpeed(ULONGLONG now);

  DownloadHandler handler_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<TransferOutcome> outcome_{TransferOutcome::kFailed};
  std::atomic<int64_t> received_{0};
  std::atomic<double> speed_{0};
  ULONGLONG sampleTime_ = 0;
  int64_t sampleBytes_ = 0;
};

}  // namespace updater
