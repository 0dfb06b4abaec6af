/*
 * Compares the path's beginning byte for byte with the directory, then requires a backslash right
 * behind it.
 */
#include "program_directory.h"

namespace updater {

bool IsProgramInDirectory(std::string_view programPath, std::string_view directory) {
  if (!directory.empty() && directory.back() == '\\') directory.remove_suffix(1);
  // An empty directory, or "\" alone, matches nothing.
  if (directory.empty()) return false;
  return programPath.size() > directory.size() + 1 && programPath.substr(0, directory.size()) == directory &&
         programPath[directory.size()] == '\\';
}

}  // namespace updater
