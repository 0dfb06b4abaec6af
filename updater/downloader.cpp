/*
 * Fetches one HTTP body at a time on a worker thread and writes it to a file. Start resets the
 * shared counters and launches Transfer, which opens the destination, leaves the network loop to
 * Fetch, empties the file after an outcome other than complete, and stores the outcome before it
 * sends Finished. The handler runs on the worker thread, while the atomics let other threads read
 * progress or request a stop. Start, Join and the destructor must run on another thread than the
 * worker, since a thread cannot join itself.
 */
#include "downloader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "internet.h"

namespace updater {
namespace {

constexpr DWORD kPieceSize = 256 * 1024;
constexpr ULONGLONG kProgressEveryMs = 100;
constexpr ULONGLONG kSpeedSampleMs = 500;

bool QueryNumber(HINTERNET request, DWORD query, DWORD& value) {
  DWORD size = sizeof value;
  return HttpQueryInfoA(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
}

// The announced length as text: a file past 4 GB does not fit the number
// form the system offers.
std::optional<int64_t> ContentLength(HINTERNET request) {
  // On success size becomes the number of characters without the terminator. A missing header or
  // text such as "-1" gives nothing, and Fetch then treats the length as unknown.
  char text[32];
  DWORD size = sizeof text;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr) || size == 0 || size >= sizeof text)
    return std::nullopt;
  int64_t length = 0;
  for (DWORD i = 0; i < size; ++i) {
    // Up to this bound length * 10 + 9 still fits in int64_t, so the next line cannot overflow.
    if (text[i] < '0' || text[i] > '9' || length > (INT64_MAX - 9) / 10) return std::nullopt;
    length = length * 10 + (text[i] - '0');
  }
  return length;
}

}  // namespace

// Destroying a joinable std::thread ends the program, hence the join. Finished still reaches the
// handler meanwhile, so whatever the handler refers to must outlive this object.
FileDownloader::~FileDownloader() {
  Cancel();
  Join();
}

void FileDownloader::Join() {
  if (thread_.joinable()) thread_.join();
}

bool FileDownloader::Start(const std::string& address, const std::string& destination, const DownloadTimeouts& timeouts,
                           DownloadHandler handler, std::optional<int64_t> maxBytes) {
  if (running_) return false;
  // The previous worker clears running_ before its Finished call, so it may still be inside
  // handler_. Joining it first keeps handler_ from being replaced during that call.
  Join();
  handler_ = std::move(handler);
  cancel_ = false;
  received_ = 0;
  speed_ = 0;
  outcome_ = TransferOutcome::kFailed;
  running_ = true;
  thread_ = std::thread(&FileDownloader::Transfer, this, address, destination, timeouts, maxBytes);
  return true;
}

void FileDownloader::UpdateSpeed(ULONGLONG now) {
  if (now - sampleTime_ < kSpeedSampleMs) return;
  // Bytes since the last sample, scaled from milliseconds to seconds: 300000 bytes in 600 ms give
  // 500000.
  speed_ = static_cast<double>(received_ - sampleBytes_) * 1000.0 / static_cast<double>(now - sampleTime_);
  sampleTime_ = now;
  sampleBytes_ = received_;
}

TransferOutcome FileDownloader::Fetch(const std::string& address, HANDLE file, const DownloadTimeouts& timeouts,
                                      std::optional<int64_t> maxBytes) {
  constexpr TransferOutcome kFailed = TransferOutcome::kFailed;
  base::UniqueInternet session(InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return kFailed;
  DWORD connect = timeouts.connectMs, send = timeouts.sendMs, receive = timeouts.receiveMs;
  InternetSetOptionA(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  InternetSetOptionA(session.Get(), INTERNET_OPTION_SEND_TIMEOUT, &send, sizeof send);
  InternetSetOptionA(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
  base::UniqueInternet request(InternetOpenUrlA(session.Get(), address.c_str(), nullptr, 0,
                                                INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request) return kFailed;
  DWORD status = 0;
  // WinINet also opens a request successfully for an error page such as a 404, so the status must
  // be asked for separately.
  if (!QueryNumber(request.Get(), HTTP_QUERY_STATUS_CODE, status) || status != 200) return kFailed;
  const std::optional<int64_t> length = ContentLength(request.Get());
  if (maxBytes && length && *length > *maxBytes) return TransferOutcome::kLongerThanLimit;
  handler_(DownloadEvent::SizeKnown, length.value_or(0));

  std::vector<char> piece(kPieceSize);
  ULONGLONG lastProgress = 0;
  sampleTime_ = GetTickCount64();
  sampleBytes_ = 0;
  for (;;) {
    if (cancel_) return kFailed;
    DWORD want = kPieceSize;
    if (maxBytes) {
      // What lies beyond is never read: the caller checks what it got.
      if (received_ >= *maxBytes) break;
      // With a limit of 300000, a full first piece of 262144 bytes leaves 37856 to ask for.
      want = static_cast<DWORD>(std::min<int64_t>(want, *maxBytes - received_));
    }
    DWORD read = 0;
    if (!InternetReadFile(request.Get(), piece.data(), want, &read)) return kFailed;
    if (read == 0) break;
    DWORD written = 0;
    if (!WriteFile(file, piece.data(), read, &written, nullptr) || written != read) return kFailed;
    received_ += read;
    const ULONGLONG now = GetTickCount64();
    UpdateSpeed(now);
    if (now - lastProgress >= kProgressEveryMs) {
      lastProgress = now;
      handler_(DownloadEvent::Progress, received_);
    }
  }
  handler_(DownloadEvent::Progress, received_);
  // A body that ends before its announced length was cut off.
  return !length || received_ >= *length ? TransferOutcome::kComplete : kFailed;
}

void FileDownloader::Transfer(std::string address, std::string destination, DownloadTimeouts timeouts,
                              std::optional<int64_t> maxBytes) {
  TransferOutcome outcome = TransferOutcome::kFailed;
  try {
    // CREATE_ALWAYS empties an existing destination before any connection is tried, so a failed
    // transfer does not keep the old content.
    const base::UniqueHandle file(
        CreateFileA(destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
      outcome = Fetch(address, file.Get(), timeouts, maxBytes);
      if (outcome != TransferOutcome::kComplete) {
        // Leave nothing that could pass for the file.
        SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN);
        SetEndOfFile(file.Get());
      }
    }
  } catch (...) {
    handler_(DownloadEvent::ThreadFailed, 0);
  }
  const bool complete = outcome == TransferOutcome::kComplete;
  speed_ = 0;
  outcome_ = outcome;
  running_ = false;
  handler_(DownloadEvent::Finished, complete ? received_.load() : 0);
}

}  // namespace updater
