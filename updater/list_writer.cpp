#include "list_writer.h"

#include "cipher.h"
#include "update_list.h"

namespace updater {
namespace {

// Cut at a whole character: a double-byte character that would not fit is
// left out rather than split, so no lone lead byte ends the field.
std::string Fixed(std::string text, size_t length, char pad) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1);
    if (next > length) break;
    end = next;
  }
  text.resize(end);
  text.resize(length, pad);
  return text;
}

std::string Block(std::string_view marker, const std::string& content) {
  return std::string(marker) + content + std::string(marker);
}

}  // namespace

std::string ComposeUpdateList(const ListOptions& options, const std::vector<ListedFile>& files) {
  std::string list;
  list += options.enciphered ? '1' : '0';
  list += Fixed(options.checkText.empty() ? std::string(kCheckText) : options.checkText, kCheckText.size(), ' ');
  list += Fixed(options.versionDigest, 32, '0');
  list += Fixed(options.latestVersion, 12, ' ');
  // The manual download block must hold the first "丨" of the list.
  list += "丨" + EncipherText(options.manualDownload) + "*";
  list += Block("丨ggnr丨", std::string(options.showAnnouncement ? "1" : "0") + EncipherText(options.announcement));
  list += Block("丨wbyx丨", EncipherText(options.afterUpdateProgram));
  list += Block("丨djs丨", EncipherText(std::to_string(options.startCountdown)));
  list += Block("丨jsdjs丨", EncipherText(std::to_string(options.endCountdown)));
  list += Block("丨gxkg丨", EncipherText(options.updatesOff ? "假" : "真"));
  list += "\r\n";

  std::string section;
  for (size_t i = 0; i < files.size(); ++i) {
    const ListedFile& f = files[i];
    if (i > 0) section += "\r\n";
    section += f.name + "#" + f.time + "&" + std::to_string(f.size) + "*" + f.directory + "@";
  }
  list += options.enciphered ? EncipherText(section) : section;
  return list;
}

std::string StoredFileName(const ListedFile& file, bool enciphered) {
  if (enciphered) return EncipherText(file.directory + file.name) + ".txt";
  std::string name;
  for (char c : file.directory) name += c == '\\' ? std::string("~~~") : std::string(1, c);
  return name + file.name;
}

}  // namespace updater
