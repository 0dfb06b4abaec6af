// The updater program: its window and controls, the start sequence, the
// update check, the update run and the countdowns that drive them.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "config.h"
#include "downloader.h"
#include "file_manifest.h"
#include "pictures.h"
#include "toolkit/button.h"
#include "toolkit/edit_box.h"
#include "toolkit/hyperlink.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/picture_box.h"
#include "toolkit/progress_bar.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"
#include "update_list.h"

namespace updater {

// Sets a file's creation, access and write times to a UTC file time.
bool ApplyListedTime(const std::string& path, int64_t utcFileTime);

class Updater {
 public:
  Updater(bool hiddenStart, std::string runDirectory, std::string programFileName);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  bool CreateWindowAndControls();
  void OnWindowCreated();

 private:
  enum class Stage { Starting, WaitingForNetwork, Checking, Ready };

  // Start and countdowns (window thread).
  void ContinueWhenConnected();
  void OnTimerTick();
  void FinishAndStartAfterUpdate();
  [[noreturn]] void EndProgram();

  // Update check: the worker fetches and reads the list; the window thread
  // shows what it found.
  struct CheckResult {
    bool genuine = false;
    std::string server;
    std::string productDir;
    std::string list;
    ListHeader header;
    UpdatePlan plan;
    std::optional<FileManifest> manifest;  // with a list key: what vouches for the list
  };
  void StartUpdateCheck();
  void RunUpdateCheck();
  void PostHint(std::string text);
  void ShowCheckResult(const CheckResult& found);
  void ShowHint(std::string_view text);
  void TimedMessage(const std::string& text);
  std::string ServerAddress(int index) const;
  void ShowPlan();

  // Update run and the downloader's events, both on the window thread.
  void UpdateRun();
  void DownloadOne(int row);
  void RefuseRow(int row, std::string_view reason);
  void OnDownloadEvent(DownloadEvent event, int64_t value);
  void SwitchSidePicture();

  // Side services (window thread).
  void OnAutoStartClicked();
  void OnManualDownload();

  const bool hiddenStart_;
  const std::string runDirectory_;
  const std::string programFileName_;
  HiddenSettings settings_;
  std::string softwareName_;
  Stage stage_ = Stage::Starting;

  std::string productDir_;
  std::string downloadServer_;
  UpdatePlan plan_;
  // With a list key: the signed manifest every placed file must match.
  std::optional<FileManifest> vouched_;
  std::string announcement_;
  int64_t startCountdown_ = 0;
  int64_t endCountdown_ = 0;

  // Run state, all on the window thread: the run sets the row and the busy
  // flag before a transfer starts; the handler of the transfer's last event
  // clears the flag.
  bool runStarted_ = false;
  bool runInProgress_ = false;       // ticks that arrive while the run waits change nothing
  bool checkingConnection_ = false;  // one connection check at a time
  int currentRow_ = 0;
  bool busy_ = false;
  double currentFileSize_ = 0;
  int64_t finishedBytes_ = 0;
  int failures_ = 0;
  bool processesClosed_ = false;
  std::unique_ptr<FileDownloader> downloader_;

  Pictures pictures_;
  int sidePicture_ = 0;
  toolkit::Window window_;
  toolkit::PictureBox picture_;
  toolkit::GroupBox group_;
  toolkit::ListView files_;
  toolkit::EditBox announcementBox_;
  toolkit::ProgressBar singleProgress_;
  toolkit::ProgressBar totalProgress_;
  toolkit::Label hint_;
  toolkit::Label speed_;
  toolkit::Hyperlink fullPackageLink_;
  toolkit::Button updateButton_;
  toolkit::CheckBox autoStartBox_;
  toolkit::Button manualDownloadButton_;
  toolkit::Timer timer_{window_};
};

}  // namespace updater
