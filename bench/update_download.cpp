// The updater's downloader against curl: one 200 MB file from the test
// update server on 127.0.0.1, each client in the same run.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/test_paths.h"
#include "tools/update-server/server.h"
#include "updater/downloader.h"

namespace {

constexpr size_t kSize = 200u << 20;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main() {
  testing_support::ScratchFolder served, received;
  {
    HANDLE file = CreateFileA(served.File("big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + i / 4096);
    for (size_t done = 0; done < kSize; done += block.size()) {
      DWORD written = 0;
      WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
    }
    CloseHandle(file);
  }
  testserver::UpdateServer server(served.Path());
  if (!server.Start()) return 1;
  const std::string address = server.BaseAddress() + "big.bin";

  // Ours.
  updater::FileDownloader downloader;
  std::atomic<bool> finished{false};
  std::atomic<long long> got{0};
  const auto start = std::chrono::steady_clock::now();
  downloader.Start(address, received.File("ours.bin"), updater::DownloadTimeouts{},
                   [&](updater::DownloadEvent event, int64_t value) {
                     if (event == updater::DownloadEvent::Finished) {
                       got = value;
                       finished = true;
                     }
                   });
  while (!finished) Sleep(5);
  const double ours = Seconds(start);
  downloader.Join();

  // curl, run from the host system.
  // curl.exe as Windows ships it; a Wine prefix has none, and Wine cannot
  // start the host's curl, so there the comparison is reported unavailable.
  std::string curlLine = "curl.exe -s --fail -o \"" + received.File("curl.bin") + "\" " + address;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  double theirs = -1;
  const auto curlStart = std::chrono::steady_clock::now();
  if (CreateProcessA(nullptr, curlLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    WaitForSingleObject(info.hProcess, 600000);
    theirs = Seconds(curlStart);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  const double mb = static_cast<double>(kSize) / (1 << 20);
  std::printf("update.download.bytes=%zu\n", kSize);
  std::printf("update.download.ours_complete=%d\n", got == static_cast<long long>(kSize) ? 1 : 0);
  std::printf("update.download.ours_mb_per_s=%.1f\n", mb / ours);
  if (theirs > 0 && SizeOf(received.File("curl.bin")) == static_cast<long long>(kSize)) {
    std::printf("update.download.curl_mb_per_s=%.1f\n", mb / theirs);
    std::printf("update.download.ratio=%.2f\n", theirs / ours);
  } else {
    std::printf("update.download.curl_mb_per_s=unavailable\n");
  }
  server.Stop();
  return 0;
}
