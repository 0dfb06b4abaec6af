// Paths the Windows-side tests need: the build's run directory and a fresh
// scratch folder per test that is removed afterwards.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

// The run directory of this build (tests sit in a sibling folder of it).
std::string RunDirectory();

// A new empty folder under the system temp folder, removed with all it holds
// when the object goes away.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Writes `bytes` to `path`, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole file, or an empty text when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// The names of the files (not folders) directly in `folder`, sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

}  // namespace testing_support
