/*
 * Turns the bytes of a served update list into an UpdatePlan. Once IsGenuineList has accepted the
 * text, ReadListHeader takes the fixed fields and marked blocks, and BuildUpdatePlan passes each
 * file line through parsing, an address check and a comparison with the local file time. A plan
 * entry keeps a download address instead of a directory, so DownloadAddressOf and
 * RelativePathFromAddress must stay exact inverses and be given the same enciphered flag. The
 * functions share no state, and positions count bytes, not characters.
 */
#include "update_list.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/ascii_text.h"
#include "cipher.h"

namespace updater {
namespace {

constexpr std::string_view kPlainSeparator = "~~~";

// The cast matters where char is signed: bytes from 0x80 up would be negative there and never pass
// the comparison.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Needs at <= text.size(), or the subtraction wraps around. A lead byte in the pattern is compared
// exactly together with the byte after it, because that second byte can have the value of an ASCII
// letter: 0xB0 0x41 must not match 0xB0 0x61. Other bytes match without regard to case.
bool MatchesAt(std::string_view text, size_t at, std::string_view pattern) {
  if (text.size() - at < pattern.size()) return false;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (IsLeadByte(pattern[k]) && k + 1 < pattern.size()) {
      if (text[at + k] != pattern[k] || text[at + k + 1] != pattern[k + 1]) return false;
      ++k;
    } else if (base::AsciiLower(text[at + k]) != base::AsciiLower(pattern[k])) {
      return false;
    }
  }
  return true;
}

// A position past the end gives an empty field, where substr alone would throw. A text that ends
// inside the field gives what is there: of 60 bytes, the field at 52 with length 12 gets 8.
std::string_view Field(std::string_view text, size_t position, size_t length) {
  if (text.size() < position) return {};
  return text.substr(position, length);
}

// Gives at least one line, even for empty text. A closing CR LF adds an empty last line, which
// ParseFileLine drops for its missing markers.
std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
}

// A size no file has (negative, or beyond what a double holds exactly) is
// nothing; text without leading digits is 0 bytes.
std::optional<int64_t> ReadListedSize(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after every digit: the value is at most 2^53 before the next step, so multiplying by
    // 10 and adding a digit stays well within int64_t.
    if (value > kMaxListedSize) return std::nullopt;
  }
  // "-0" still counts as 0 bytes; "-5" is refused.
  if (negative && value > 0) return std::nullopt;
  return value;
}

// Works from left to right and goes on behind each replacement, so "a~~~~~b" becomes "a\~~b".
// `from` must not be empty, as an empty match would be found again and again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

size_t FindNoCase(std::string_view text, std::string_view pattern, size_t from) {
  // An empty pattern matches at `from` itself, as long as that lies within the text or at its end.
  if (pattern.empty()) return from <= text.size() ? from : std::string_view::npos;
  // Byte by byte, as the list's fixed positions count: a stray lead byte
  // before a marker must not hide it.
  for (size_t at = from; at < text.size(); ++at)
    if (MatchesAt(text, at, pattern)) return at;
  return std::string_view::npos;
}

// The end is searched only behind the start marker, which lets one marker such as "丨djs丨" open and
// close a block. An empty block and a missing one give the same result.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end) {
  if (text.empty()) return {};
  const size_t first = FindNoCase(text, start);
  if (first == std::string_view::npos) return {};
  const size_t contentStart = first + start.size();
  const size_t last = FindNoCase(text, end, contentStart);
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(contentStart, last - contentStart));
}

int64_t ReadWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Counted towards the sign's side, so the lowest number fits as well.
  constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
  int64_t value = 0;  // 0 or below
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Tests whether the next step would fall below the lowest number. At -922337203685477580 the
    // digit 8 still fits and gives exactly kLowest, while 9 makes the limit -922337203685477579
    // and saturates.
    if (value < (kLowest + digit) / 10) {
      value = kLowest;
      break;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // kLowest has no positive counterpart in int64_t, so negating it would overflow; the highest
  // number stands in.
  return value == kLowest ? std::numeric_limits<int64_t>::max() : -value;
}

// Byte 0 is the mode flag, the 19 bytes after it the check text. A shorter list gives a shorter
// field and so compares unequal.
bool IsGenuineList(std::string_view list) { return Field(list, 1, kCheckText.size()) == kCheckText; }

// Only this exact value switches updates off; a list with any other text in the block leaves them
// on.
bool ListHeader::UpdatesSwitchedOff() const { return updateSwitch == "假"; }

std::string ListHeader::Announcement() const {
  if (rawAnnouncement.empty() || rawAnnouncement[0] != '1') return {};
  return DecipherText(std::string_view(rawAnnouncement).substr(1));
}

// Fixed fields by offset: 0 mode flag, 1-19 check text, 20-51 version digest, 52-63 latest
// version. The remaining values are found by their markers.
ListHeader ReadListHeader(std::string_view list) {
  ListHeader header;
  header.enciphered = !list.empty() && list[0] == '1';
  header.versionDigest = std::string(Field(list, 20, 32));
  header.latestVersion = std::string(Field(list, 52, 12));
  // Starts at the first "丨" of the whole list, which also begins every other marker, so this block
  // has to stand before the other marked blocks.
  header.manualDownload = DecipherText(TextBetween(list, "丨", "*"));
  header.rawAnnouncement = TextBetween(list, "丨ggnr丨", "丨ggnr丨");
  header.afterUpdateProgram = DecipherText(TextBetween(list, "丨wbyx丨", "丨wbyx丨"));
  header.startCountdown = ReadWholeNumber(DecipherText(TextBetween(list, "丨djs丨", "丨djs丨")));
  header.endCountdown = ReadWholeNumber(DecipherText(TextBetween(list, "丨jsdjs丨", "丨jsdjs丨")));
  header.updateSwitch = DecipherText(TextBetween(list, "丨gxkg丨", "丨gxkg丨"));
  return header;
}

// A list without CR LF has no file section. In enciphered mode the section is deciphered as a
// whole before splitting, since its line ends are part of the enciphered text.
std::vector<std::string> FileSectionLines(std::string_view list, bool enciphered) {
  const size_t headerEnd = list.find("\r\n");
  if (headerEnd == std::string_view::npos) return {};
  const std::string_view section = list.substr(headerEnd + 2);
  if (enciphered) return SplitCrLf(DecipherText(section));
  return SplitCrLf(section);
}

// Reads "a.dll#2030-01-01 00:00:00&3*sub\@" as name "a.dll", size 3 and directory "sub\". An
// unreadable time does not drop the line here; BuildUpdatePlan skips it.
std::optional<FileLine> ParseFileLine(std::string_view line) {
  for (char marker : {'#', '&', '*', '@'})
    if (line.find(marker) == std::string_view::npos) return std::nullopt;
  FileLine file;
  file.name = std::string(line.substr(0, line.find('#')));
  file.time = ParseListedTime(TextBetween(line, "#", "&"));
  const std::optional<int64_t> size = ReadListedSize(TextBetween(line, "&", "*"));
  if (!size) return std::nullopt;
  file.size = *size;
  file.directory = TextBetween(line, "*", "@");
  if (!IsPlainFileName(file.name) || !IsSafeDirectory(file.directory)) return std::nullopt;
  // "~~~" stands for "\" in plain download addresses: a name or directory
  // holding it would come back from its address as another path.
  if (file.name.find(kPlainSeparator) != std::string::npos || file.directory.find(kPlainSeparator) != std::string::npos)
    return std::nullopt;
  return file;
}

// The directory must bring its own closing "\": "C:\app" with "sub\" and "a.dll" gives
// "C:\app\sub\a.dll".
std::string LocalPathOf(const FileLine& file, std::string_view runDirectory) {
  if (file.directory.find(':') != std::string::npos) return file.directory + file.name;
  return std::string(runDirectory) + "\\" + file.directory + file.name;
}

// serverBase must end with "/", as the product folder is appended directly. In plain mode "sub\"
// with "a.dll" ends the address as "sub~~~a.dll".
std::string DownloadAddressOf(const FileLine& file, std::string_view serverBase, std::string_view productDir,
                              bool enciphered) {
  std::string address = std::string(serverBase) + std::string(productDir) + "/";
  if (enciphered) return address + EncipherText(file.directory + file.name) + ".txt";
  return address + ReplaceAll(file.directory, "\\", kPlainSeparator) + file.name;
}

std::string RelativePathFromAddress(std::string_view address, bool enciphered) {
  const size_t slash = address.rfind('/');
  std::string_view last = slash == std::string_view::npos ? address : address.substr(slash + 1);
  // Cuts off ".txt" at the first dot, which relies on the enciphered text holding neither "." nor
  // "/".
  if (enciphered) return DecipherText(last.substr(0, last.find('.')));
  return ReplaceAll(std::string(last), kPlainSeparator, "\\");
}

// Runs the real conversion both ways instead of looking for risky "~" positions, so it follows any
// change to either direction. Base and product folder can be empty because only the part after the
// last "/" is read back.
bool ReadsBackAsListed(std::string_view directory, std::string_view name, bool enciphered) {
  FileLine file;
  file.directory = std::string(directory);
  file.name = std::string(name);
  return RelativePathFromAddress(DownloadAddressOf(file, "", "", enciphered), enciphered) == file.directory + file.name;
}

// The result points into the caller's address, which must outlive it.
std::string_view StoredNameOf(std::string_view address) {
  const size_t slash = address.rfind('/');
  return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

// Splits behind the last "\": with run directory "C:\app", "sub\a.dll" gives "C:\app\sub\" and
// "a.dll", while a bare name goes to "C:\app\". A path with a drive keeps its own directory.
TargetPath TargetOf(std::string_view relativePath, std::string_view runDirectory) {
  const size_t backslash = relativePath.rfind('\\');
  const bool absolute = relativePath.find(':') != std::string_view::npos;
  if (absolute && backslash != std::string_view::npos)
    return {std::string(relativePath.substr(0, backslash + 1)), std::string(relativePath.substr(backslash + 1))};
  if (backslash == std::string_view::npos) return {std::string(runDirectory) + "\\", std::string(relativePath)};
  return {std::string(runDirectory) + "\\" + std::string(relativePath.substr(0, backslash + 1)),
          std::string(relativePath.substr(backslash + 1))};
}

// 1536 bytes print as "1.50" and become "1.5 KB"; 2048 print as "2.00" and become "2 KB".
// Stripping zeros stops at the decimal point, so "10.00" keeps its 10.
std::string FormatSizeKb(int64_t size) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(size) / 1024.0);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A small negative size such as -1 prints as "-0.00" and would otherwise keep its sign.
  if (out == "-0") out = "0";
  return out + " KB";
}

std::string FormatSpeedKb(double bytesPerSecond) {
  // Rounded before the test for zero: 5 bytes per second become 0.00 and give an empty text, 6
  // become 0.01.
  const double kb = std::round(bytesPerSecond / 1024.0 * 100.0) / 100.0;
  if (!(kb > 0.0000001)) return {};
  char text[64];
  // The cap keeps even an infinite speed to a number that fits the buffer.
  std::snprintf(text, sizeof text, "%.2f KB/S", kb < 1e15 ? kb : 1e15);
  return text;
}

// Entries keep the order of the list. A line that fails a check is left out and the rest still
// count, so an empty plan can also mean that no line was usable.
UpdatePlan BuildUpdatePlan(std::string_view list, const ListHeader& header, std::string_view serverBase,
                           std::string_view productDir, std::string_view runDirectory,
                           const LocalFileTime& localFileTime) {
  UpdatePlan plan;
  plan.enciphered = header.enciphered;
  plan.versionDigest = header.versionDigest;
  plan.latestVersion = header.latestVersion;
  plan.afterUpdateProgram = header.afterUpdateProgram;
  plan.startCountdown = header.startCountdown;
  plan.endCountdown = header.endCountdown;
  for (const std::string& line : FileSectionLines(list, header.enciphered)) {
    const std::optional<FileLine> file = ParseFileLine(line);
    if (!file || !file->time) continue;  // an unreadable time never asks for an update
    const int64_t listed = ListedTimeToUtcFileTime(*file->time);
    // Comes before the local file is looked up: the entry keeps only the address, so a path that
    // cannot be recovered from it must not enter the plan.
    if (!ReadsBackAsListed(file->directory, file->name, header.enciphered)) continue;
    const std::optional<int64_t> local = localFileTime(LocalPathOf(*file, runDirectory));
    // Later by more than 0.0000001 s (one file-time unit); listed times lie
    // in years 1601-9999, so the comparison cannot overflow.
    if (local && *local >= listed - 1) continue;
    // Written as a subtraction because the total never exceeds kMaxListedSize, so the right side
    // cannot go below 0.
    if (file->size > kMaxListedSize - plan.totalSize) continue;  // the total stays exact
    plan.totalSize += file->size;
    plan.entries.push_back(
        {file->name, DownloadAddressOf(*file, serverBase, productDir, header.enciphered), listed, file->size});
  }
  return plan;
}

}  // namespace updater
