// Publishing a release: the update list and the stored files of a whole
// update-server folder.
#pragma once
#include <string>

#include "updater/list_writer.h"

namespace publisher {

struct PublishRequest {
  std::wstring releaseDir;
  std::wstring serverDir;    // the folder served as a base address
  std::string softwareName;  // code page 936
  updater::ListOptions list;
};

// Writes serverDir\<product dir>\_update.txt and every release file under
// its stored name. Returns an empty text on success, otherwise what failed.
std::string PublishRelease(const PublishRequest& request);

}  // namespace publisher
