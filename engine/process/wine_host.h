// Running under Wine, where the browser is a Linux program: it is told
// Unix paths, which Wine maps from Windows paths.
#pragma once
#include <string>

namespace engine {

// True when running under Wine.
bool RunningUnderWine();
// The Unix path of a Windows path under Wine; the path itself elsewhere.
std::string ToBrowserPath(const std::string& windowsPath);

}  // namespace engine
