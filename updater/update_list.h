// The update list "_update.txt": its header at fixed byte positions, the
// marked blocks, the file section, and the plan of files that need an
// update. Pure code, no Windows: the caller supplies the local file times.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listed_path.h"
#include "listed_time.h"

namespace updater {

// Header positions 2 to 20 of every genuine list; the publisher writes it.
inline constexpr std::string_view kCheckText = "Kelo2018UpdateCheck";
inline constexpr std::string_view kUpdateListName = "_update.txt";
// A list is a text of a few kilobytes; an answer longer than this is no
// list and is not read on (some thousand files fit in well under 1 MB).
inline constexpr size_t kMaxListBytes = size_t{4} << 20;

// Finds `pattern` from `from` on, byte by byte (the list's fixed positions
// count bytes), ASCII letters matched without regard to case.
size_t FindNoCase(std::string_view text, std::string_view pattern, size_t from = 0);

// The text between the first `start` and the first `end` after it; empty
// when either is missing.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end);

// Optional leading spaces and sign, then digits up to the first other
// character; 0 without leading digits. Saturates at the int64_t limits.
int64_t ReadWholeNumber(std::string_view text);

// True when characters 2 to 20 are the check text.
bool IsGenuineList(std::string_view list);

struct ListHeader {
  bool enciphered = false;
  std::string versionDigest;       // positions 21-52, as received
  std::string latestVersion;       // positions 53-64, as received
  std::string manualDownload;      // deciphered
  std::string rawAnnouncement;     // flag character + enciphered text
  std::string afterUpdateProgram;  // deciphered
  int64_t startCountdown = 0;
  int64_t endCountdown = 0;
  std::string updateSwitch;  // deciphered

  bool UpdatesSwitchedOff() const;
  // The deciphered announcement when its flag is "1", otherwise empty.
  std::string Announcement() const;
};

ListHeader ReadListHeader(std::string_view list);

// The lines of the file section (after the first CR LF), deciphered first
// in enciphered mode.
std::vector<std::string> FileSectionLines(std::string_view list, bool enciphered);

struct FileLine {
  std::string name;
  std::optional<ListedTime> time;  // nothing when unreadable
  int64_t size = 0;
  std::string directory;  // "" = run directory; relative below it; with ":" absolute
};

// Sizes and totals of the list stay within what a double holds exactly.
inline constexpr int64_t kMaxListedSize = int64_t{1} << 53;

// Nothing for a line lacking "#", "&", "*" or "@"; for a name or directory
// the updater must not write to (see listed_path.h), or holding "~~~" (the
// separator of plain download addresses); and for a negative size or one
// above kMaxListedSize.
std::optional<FileLine> ParseFileLine(std::string_view line);

// Where the file lies on this machine.
std::string LocalPathOf(const FileLine& file, std::string_view runDirectory);

// Plain: base + dir + "/" + directory with "\" as "~~~" + name.
// Enciphered: base + dir + "/" + EncipherText(directory + name) + ".txt".
std::string DownloadAddressOf(const FileLine& file, std::string_view serverBase, std::string_view productDir,
                              bool enciphered);

// The listed path (directory + name) a download address stands for.
std::string RelativePathFromAddress(std::string_view address, bool enciphered);

// Whether the file's download address stands for exactly its directory and
// name again. In plain mode a "~" at the edge of a level or name runs into
// the "~~~" that stands for "\" ("a~\" with "~b" comes back as "a\" with
// "~~b"): such a line would place a file elsewhere than it says.
bool ReadsBackAsListed(std::string_view directory, std::string_view name, bool enciphered);

// The name a download address asks the server for (after its last "/").
std::string_view StoredNameOf(std::string_view address);

struct TargetPath {
  std::string directory;  // ends with "\"
  std::string name;
};
TargetPath TargetOf(std::string_view relativePath, std::string_view runDirectory);

// Size / 1024, two decimals without trailing zeros, then " KB".
std::string FormatSizeKb(int64_t size);

// The transfer speed as the window shows it: bytes per second / 1024 with
// two decimals, then " KB/S"; empty for a speed that rounds to 0.
std::string FormatSpeedKb(double bytesPerSecond);

struct PlanEntry {
  std::string name;
  std::string downloadAddress;
  int64_t listedUtcFileTime = 0;
  int64_t size = 0;
};

struct UpdatePlan {
  std::vector<PlanEntry> entries;
  int64_t totalSize = 0;
  bool enciphered = false;
  std::string versionDigest;
  std::string latestVersion;
  std::string afterUpdateProgram;
  int64_t startCountdown = 0;
  int64_t endCountdown = 0;
};

// The last-modification time of a local file as a UTC file time, nothing
// when the file is missing.
using LocalFileTime = std::function<std::optional<int64_t>(const std::string& path)>;

// Compares every listed file with its local copy: a file needs an update
// when its listed time is later than the local one, or it is missing.
UpdatePlan BuildUpdatePlan(std::string_view list, const ListHeader& header, std::string_view serverBase,
                           std::string_view productDir, std::string_view runDirectory,
                           const LocalFileTime& localFileTime);

}  // namespace updater
