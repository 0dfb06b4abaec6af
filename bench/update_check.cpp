// The update check's work on a large release: an enciphered list of 10,000
// files read and compared with a run directory holding those files, from the
// list received to the plan filled.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "updater/list_writer.h"
#include "updater/listed_time.h"
#include "updater/update_list.h"

namespace {

// Passed to BuildUpdatePlan as its source of file times. A path whose attributes can't be read
// yields nullopt rather than a time of zero.
std::optional<int64_t> LastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // The high half is widened to 64 bits before the shift; shifting a 32-bit DWORD by 32 would be
  // undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime);
}

}  // namespace

int main() {
  constexpr int kFiles = 10000;
  const char* listed = "2020-05-01 10:00:00";
  const int64_t time = updater::ListedTimeToUtcFileTime(*updater::ParseListedTime(listed));
  testing_support::ScratchFolder run;
  std::vector<updater::ListedFile> files;
  // The ten folders must exist before the loop below, because CREATE_ALWAYS makes a file but not
  // its parent directory.
  for (int folder = 0; folder < 10; ++folder) CreateDirectoryA(run.File("d" + std::to_string(folder)).c_str(), nullptr);
  for (int i = 0; i < kFiles; ++i) {
    const std::string directory = "d" + std::to_string(i % 10) + "\\";
    const std::string name = "file" + std::to_string(i) + ".dat";
    // The listed size is only a listed value: the files on disk stay empty, and the count expected
    // at the end rests on the write times alone.
    files.push_back({name, listed, 1000 + i, directory});
    HANDLE file = CreateFileA(run.File(directory + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // One file in ten is a second older than listed and needs an update.
    const int64_t local = i % 10 == 0 ? time - 10'000'000 : time;
    // Times are in units of 100 ns, so the 10'000'000 above is one second. The remainder that
    // picks the folder also picks the older files, so all 1,000 of them lie in d0.
    FILETIME ft{static_cast<DWORD>(local), static_cast<DWORD>(static_cast<uint64_t>(local) >> 32)};
    SetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
  }
  updater::ListOptions options;
  options.enciphered = true;
  const std::string list = updater::ComposeUpdateList(options, files);

  // A start value far above a real round, so the first round replaces it; the fastest of five is
  // reported.
  double best = 1e9;
  size_t planned = 0;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    // Composing the list stays outside the clock; reading the header and building the plan are
    // both inside it.
    const updater::ListHeader header = updater::ReadListHeader(list);
    const updater::UpdatePlan plan =
        updater::BuildUpdatePlan(list, header, "http://127.0.0.1/88888/", "kelo", run.Path(), &LastWriteTime);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ms);
    planned = plan.entries.size();
  }
  std::printf("update.check10k.files=%d\n", kFiles);
  std::printf("update.check10k.planned=%zu\n", planned);
  std::printf("update.check10k.list_bytes=%zu\n", list.size());
  std::printf("update.check10k.ms=%.1f\n", best);
  // The exit code checks the work as well as timing it: 10,000 / 10 = 1,000 entries must be
  // planned.
  return planned == kFiles / 10 ? 0 : 1;
}
