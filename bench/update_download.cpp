// The updater's downloader against curl: one 200 MB file from the test
// update server on 127.0.0.1, each client in the same run; then update.exe
// itself places a listed file of 1 GB, and its peak memory is taken.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/test_paths.h"
#include "tools/update-server/server.h"
#include "updater/downloader.h"
#include "updater/tests/updater_harness.h"

namespace {

// 200 x 1,048,576 = 209,715,200 bytes, a whole number of the 1 MB blocks that main writes.
constexpr size_t kSize = 200u << 20;

// Uses the steady clock, so a change of the system time during a transfer can't distort the
// result.
double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns -1 when the file can't be found. No expected size is negative, so the callers'
// comparisons fail for a missing file without a separate check.
long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The host's name of a file under Wine (Wine's own export); empty elsewhere.
std::string HostPath(const std::string& path) {
  using HostName = char*(CDECL*)(const wchar_t*);
  // The export is looked up at run time because Windows has no such function; a null result is how
  // the code tells Wine from Windows. The cast goes through void* since the two function types are
  // unrelated.
  const auto convert = reinterpret_cast<HostName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  // Widens byte by byte, which gives the right characters for ASCII paths.
  const std::wstring wide(path.begin(), path.end());
  char* host = convert(wide.c_str());
  if (!host) return {};
  std::string result = host;
  // Wine allocates the returned name on the process heap and leaves it to the caller, so it is
  // copied first and then released here.
  HeapFree(GetProcessHeap(), 0, host);
  return result;
}

// Writes `megabytes` MB of varied bytes in pieces.
bool WriteBigFile(const std::string& path, size_t megabytes) {
  // CREATE_ALWAYS truncates a file left at this path, so the final size is exactly what the loop
  // writes.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string block(1 << 20, '\0');
  bool ok = true;
  for (size_t mb = 0; ok && mb < megabytes; ++mb) {
    // The cast keeps the low byte. Within a block the pattern repeats every 256 bytes, and each
    // following megabyte is shifted by one: byte 0 is 0 in the first block, 1 in the second.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 13 + mb);
    DWORD written = 0;
    // A short write counts as a failure too and ends the loop, so true means that every block was
    // written whole.
    ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written == block.size();
  }
  CloseHandle(file);
  return ok;
}

// Like the conversion in HostPath, this maps each byte to one wide character and suits ASCII
// paths.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// update.exe places a listed file of 1 GB: streamed to its ".tmp" file and
// restored there, its memory staying small whatever the file's size.
void PlaceBigListedFile() {
  // 1024 << 20 is 1,073,741,824 bytes, which still fits a 32-bit size_t.
  constexpr size_t kMegabytes = 1024;
  bool placed = false;
  size_t peak = 0;
  double seconds = -1;
  {
    // The results are declared outside this block so that they outlive the folders, which are gone
    // before anything is printed.
    testing_support::ScratchFolder release, serverRoot;
    updater_test::RunDirectory run;
    // The steps are chained: publishing starts only after the whole source file is written, and
    // the server only after publishing returned 0. If a step fails, the results keep their start
    // values and the report shows big_placed=0.
    if (WriteBigFile(release.File("big.bin"), kMegabytes) &&
        updater_test::Publish(L"build \"" + Wide(release.Path()) + L"\" \"" + Wide(serverRoot.Path()) +
                              L"\" --name Bench --start-countdown 1 --end-countdown 1") == 0) {
      DeleteFileA(release.File("big.bin").c_str());  // the served copy is enough
      testserver::UpdateServer server(serverRoot.Path());
      if (server.Start()) {
        // All three server entries name the same local server.
        const std::string servers[3] = {server.BaseAddress(), server.BaseAddress(), server.BaseAddress()};
        run.Configure("Bench", servers, server.BaseAddress());
        const auto start = std::chrono::steady_clock::now();
        const updater_test::Outcome outcome = updater_test::RunAndWatch(run.File("update.exe"), "- 52817", 900000);
        seconds = Seconds(start);
        peak = outcome.peakMemoryBytes;
        // Placed means three things together: the program exited, the file has its full size, and
        // no ".tmp" file is left beside it. The size alone wouldn't show that the temporary file
        // was cleared away.
        placed = outcome.exited && SizeOf(run.File("big.bin")) == static_cast<long long>(kMegabytes << 20) &&
                 GetFileAttributesA(run.File("big.bin.tmp").c_str()) == INVALID_FILE_ATTRIBUTES;
        server.Stop();
      }
    }
  }  // the folders and their gigabytes go here
  std::printf("update.download.big_bytes=%zu\n", kMegabytes << 20);
  std::printf("update.download.big_placed=%d\n", placed ? 1 : 0);
  // A time is printed only for a completed placement; the peak is printed either way and is 0 when
  // update.exe was not run.
  if (placed) std::printf("update.download.big_seconds=%.1f\n", seconds);
  std::printf("update.download.peak_mb=%.1f\n", static_cast<double>(peak) / (1 << 20));
}

}  // namespace

int main() {
  testing_support::ScratchFolder served, received;
  {
    HANDLE file = CreateFileA(served.File("big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::string block(1 << 20, '\0');
    // The i / 4096 term changes the pattern from one 4 KB stretch to the next, so a block isn't
    // one short sequence repeated. The same block is written 200 times.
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

  // Runs one download and returns its seconds, or -1 when the received byte count is not kSize.
  // The callback holds references to this call's locals, so Join must come before the return.
  auto ours = [&]() -> double {
    updater::FileDownloader downloader;
    std::atomic<bool> finished{false};
    std::atomic<long long> got{0};
    DeleteFileA(received.File("ours.bin").c_str());
    const auto start = std::chrono::steady_clock::now();
    downloader.Start(address, received.File("ours.bin"), updater::DownloadTimeouts{},
                     [&](updater::DownloadEvent event, int64_t value) {
                       if (event != updater::DownloadEvent::Finished) return;
                       // The count is stored before the flag. The waiting loop leaves on the flag,
                       // so it must find the count already in place.
                       got = value;
                       finished = true;
                     });
    while (!finished) Sleep(1);
    // Taken before Join, so shutting the downloader down is not counted.
    const double seconds = Seconds(start);
    downloader.Join();
    return got == static_cast<long long>(kSize) ? seconds : -1;
  };

  // curl in the same run: the host's curl under Wine (Wine starts host
  // programs but gives no handle to wait on, so a marker file tells the
  // end), curl.exe as Windows ships it elsewhere.
  const std::string curlOut = received.File("curl.bin");
  // Created by the shell command below only after curl has succeeded, so the output is complete
  // once this file exists.
  const std::string curlDone = received.File("curl.done");
  auto curl = [&]() -> double {
    // Both leftovers of the previous round must go: an old marker would end the wait at once, and
    // an old output of the right size would pass for a new download.
    DeleteFileA(curlOut.c_str());
    DeleteFileA(curlDone.c_str());
    double seconds = -1;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const auto start = std::chrono::steady_clock::now();
    const std::string hostOut = HostPath(curlOut);
    if (!hostOut.empty()) {
      std::string line = "/bin/sh -c \"/usr/bin/curl -s --fail -o '" + hostOut + "' " + address + " && touch '" +
                         HostPath(curlDone) + "'\"";
      if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        while (GetFileAttributesA(curlDone.c_str()) == INVALID_FILE_ATTRIBUTES && Seconds(start) < 600) Sleep(1);
        seconds = Seconds(start);
      }
    } else {
      std::string line = "curl.exe -s --fail -o \"" + curlOut + "\" " + address;
      if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        // Waits at most 600,000 ms, the same ten minutes that the marker loop allows.
        WaitForSingleObject(info.hProcess, 600000);
        seconds = Seconds(start);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
      }
    }
    // Curl's exit code isn't read; the size of the output decides whether the round counts.
    return seconds > 0 && SizeOf(curlOut) == static_cast<long long>(kSize) ? seconds : -1;
  };

  // Best of three each, taken in turns so neither gets a warmer machine.
  double oursBest = -1, theirs = -1;
  for (int round = 0; round < 3; ++round) {
    const double a = ours();
    // A failed round returns -1 and is passed over, and the first good one replaces the initial
    // -1. The best stays -1 only if all three rounds failed.
    if (a > 0 && (oursBest < 0 || a < oursBest)) oursBest = a;
    const double b = curl();
    if (b > 0 && (theirs < 0 || b < theirs)) theirs = b;
  }
  const double mb = static_cast<double>(kSize) / (1 << 20);
  std::printf("update.download.bytes=%zu\n", kSize);
  std::printf("update.download.ours_complete=%d\n", oursBest > 0 ? 1 : 0);
  if (oursBest > 0) std::printf("update.download.ours_mb_per_s=%.1f\n", mb / oursBest);
  if (theirs > 0 && oursBest > 0) {
    std::printf("update.download.curl_mb_per_s=%.1f\n", mb / theirs);
    // Seconds over seconds, so above 1 means that our downloader is faster. With 0.5 s against
    // curl's 0.6 s the lines read 400.0 and 333.3 MB/s and a ratio of 1.20.
    std::printf("update.download.ratio=%.2f\n", theirs / oursBest);
  } else {
    std::printf("update.download.curl_mb_per_s=unavailable\n");
  }
  // The server stops before its file is deleted, and the three 200 MB files go before the next
  // step needs gigabytes of disk.
  server.Stop();
  DeleteFileA(served.File("big.bin").c_str());
  DeleteFileA(curlOut.c_str());
  DeleteFileA(received.File("ours.bin").c_str());
  PlaceBigListedFile();
  return 0;
}
