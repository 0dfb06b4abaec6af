// Writes an update list the updater reads: the header at its fixed byte
// positions, the marked blocks and the file section. Pure code, used by the
// update publisher and by tests that need odd lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

struct ListOptions {
  bool enciphered = false;
  std::string checkText;       // 19 characters; the product's check text by default
  std::string versionDigest;   // padded or cut to 32 characters
  std::string latestVersion;   // padded or cut to 12 characters
  std::string manualDownload;  // empty: no manual download address
  bool showAnnouncement = false;
  std::string announcement;
  std::string afterUpdateProgram;
  int64_t startCountdown = 5;
  int64_t endCountdown = 5;
  bool updatesOff = false;
};

struct ListedFile {
  std::string name;
  std::string time;  // as written in the list, e.g. 2018-08-26 08:57:30
  int64_t size = 0;
  std::string directory;  // "" or ending with "\"
};

std::string ComposeUpdateList(const ListOptions& options, const std::vector<ListedFile>& files);

// The name a file is stored under in the product's folder on the server.
std::string StoredFileName(const ListedFile& file, bool enciphered);

}  // namespace updater
