// The update list as a server sends it: the header at its fixed positions,
// the enciphered fields, the file lines (times, sizes, paths) and the plan
// built from them. Whatever the list holds, nothing faults, and every
// planned file stays below the run directory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "updater/listed_path.h"
#include "updater/listed_time.h"
#include "updater/update_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  updater::IsGenuineList(list);
  const updater::ListHeader header = updater::ReadListHeader(list);
  header.Announcement();
  header.UpdatesSwitchedOff();
  updater::ReadWholeNumber(list);
  for (const bool enciphered : {false, true}) {
    for (const std::string& line : updater::FileSectionLines(list, enciphered)) {
      const auto file = updater::ParseFileLine(line);
      if (!file) continue;
      FUZZ_CHECK(updater::IsPlainFileName(file->name));
      FUZZ_CHECK(updater::IsSafeDirectory(file->directory));
      if (file->time) updater::FormatListedTime(updater::ListedTimeToUtcFileTime(*file->time));
      updater::FormatSizeKb(file->size);
      const std::string address = updater::DownloadAddressOf(*file, "http://h/", "p", enciphered);
      const std::string relative = updater::RelativePathFromAddress(address, enciphered);
      updater::TargetOf(relative, "C:\\run");
      updater::LocalPathOf(*file, "C:\\run");
    }
  }
  const auto plan = updater::BuildUpdatePlan(list, header, "http://h/", "p", "C:\\run",
                                             [](const std::string& path) -> std::optional<std::int64_t> {
                                               if (path.size() % 2) return std::nullopt;
                                               return static_cast<std::int64_t>(path.size()) * 1000000;
                                             });
  for (const auto& entry : plan.entries) FUZZ_CHECK(updater::IsPlainFileName(entry.name));
  updater::ParseListedTime(list);
  return 0;
}
