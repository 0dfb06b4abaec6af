// The files of the pages' downloads. The browser saves each download under
// its id in a staging folder inside its own user-data folder, which goes
// when the browser ends; once a download is complete its file is moved to
// the downloads folder under the name the page suggested, and stays there.
// Moving it ourselves, rather than letting the browser write there, lets
// the program change the folder while a download runs (the browser takes
// its folder once per download, before the program's routine has answered),
// and keeps a refused download from ever reaching the folder.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine {

class DownloadFiles {
 public:
  // `stagingFolder`: a Windows path (UTF-8).
  explicit DownloadFiles(std::string stagingFolder) : staging_(std::move(stagingFolder)) {}
  DownloadFiles(const DownloadFiles&) = delete;
  DownloadFiles& operator=(const DownloadFiles&) = delete;

  const std::string& StagingFolder() const { return staging_; }
  // Where downloads that complete from now on are put; empty: the user's
  // downloads folder.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }

  // A download the browser began for a view (0: for no view of ours).
  // `asking`: the program's routine decides on it; until it has, the
  // download stays staged whatever the browser reports.
  void Begin(const std::string& guid, std::uint32_t view, std::string url, std::string suggestedName,
             bool asking = false);

  struct Ended {
    std::uint32_t view = 0;
    std::string url;
    std::string path;  // where the file is (Windows path, UTF-8); empty when it was not saved
  };
  // The program's answer. Refused, whatever the browser saved or still
  // saves is deleted. Allowed, a download that ended while the routine
  // decided is put in place now: what ended, as Progress gives it.
  std::optional<Ended> Decided(const std::string& guid, bool allowed);
  // The browser's news of a download ("inProgress", "completed",
  // "canceled"); a complete one is moved into place. What ended, unless it
  // is still running, being decided on, unknown or refused.
  std::optional<Ended> Progress(const std::string& guid, const std::string& state);

 private:
  struct Pending {
    std::uint32_t view = 0;
    std::string url;
    std::string name;
    bool refused = false;
    bool asking = false;     // the routine has not answered yet
    std::string endedState;  // "completed" or "canceled", held while the routine decides
  };
  std::optional<Ended> Finish(const std::string& guid, const std::string& state);
  // Moves the staged file of `guid` into the downloads folder; its new path,
  // or empty when it could not be put there.
  std::string PutInPlace(const std::string& guid, const std::string& name) const;

  std::string staging_;
  std::string folder_;
  std::map<std::string, Pending> pending_;
};

}  // namespace engine
