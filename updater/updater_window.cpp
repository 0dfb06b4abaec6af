// The window, its controls at their places, and the start sequence.
#include <ctime>

#include "base/win_handles.h"
#include "cipher.h"
#include "internet.h"
#include "product.h"
#include "self_replace.h"
#include "side_services.h"
#include "updater.h"

namespace updater {
namespace {

// Controls inside the group box are placed relative to it.
constexpr int kGroupX = 138, kGroupY = 2;
// The controls are children of the window, not of the group box, so the group's corner is added by
// hand: InGroup(6, 16, 286, 155) gives {144, 18, 286, 155}.
toolkit::Rect InGroup(int x, int y, int width, int height) { return {kGroupX + x, kGroupY + y, width, height}; }

// The system folder (C:\Windows\System32), where the system's own programs lie.
std::string SystemDirectory() {
  char path[MAX_PATH];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  // On success the length leaves out the closing null; when the buffer is too small the call
  // returns the size it needs instead. A length of MAX_PATH or more therefore means that path
  // holds no usable text.
  if (length == 0 || length >= MAX_PATH) return "C:\\Windows\\System32";
  return std::string(path, length);
}

}  // namespace

// settings_ is built from the member runDirectory_, because the parameter has already been moved
// from. This relies on runDirectory_ being declared before settings_ in the class.
Updater::Updater(bool hiddenStart, std::string runDirectory, std::string programFileName)
    : hiddenStart_(hiddenStart),
      runDirectory_(std::move(runDirectory)),
      programFileName_(std::move(programFileName)),
      settings_(ChooseConfigPath(runDirectory_)) {}

// Each control is tried even after one has failed, since &= does not short-circuit; a single
// failure still makes the result false. The handlers and the downloader are set up only once all
// controls exist.
bool Updater::CreateWindowAndControls() {
  // The controls' places are client coordinates of a 447 x 295 client area.
  if (!window_.Create({std::string(kWindowTitle),
                       {50, 50, 447, 295},
                       WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                       !hiddenStart_,
                       true}))
    return false;
  HWND parent = window_.Handle();
  pictures_ = DrawPictures(136, 232);
  bool created = picture_.Create({parent, {0, 1, 136, 232}});
  picture_.SetPicture(pictures_.side[0].Get());
  created &= group_.Create({parent, {kGroupX, kGroupY, 299, 230}, "更新列表"});
  created &= files_.Create({parent,
                            InGroup(6, 16, 286, 155),
                            {{"文件", 118, toolkit::ListView::Align::Left},
                             {"尺寸", 60, toolkit::ListView::Align::Center},
                             {"状态", 80, toolkit::ListView::Align::Right}}});
  created &= announcementBox_.Create({parent, InGroup(6, 16, 102, 54), "*", false});
  created &= singleProgress_.Create({parent, InGroup(6, 175, 286, 12)});
  created &= totalProgress_.Create({parent, InGroup(6, 190, 286, 12)});
  created &= hint_.Create({parent, InGroup(6, 206, 210, 18), "启动中。。。", true});
  created &= speed_.Create({parent, InGroup(221, 206, 72, 18), "速度标签", true});
  created &= fullPackageLink_.Create({parent, {10, 243, 110, 20}, "点此下载完整包", false});
  created &= updateButton_.Create({parent, {322, 240, 114, 24}, "立 即 更 新", false});
  created &= autoStartBox_.Create({parent, {9, 280, 70, 16}, "开机启动"});
  created &= manualDownloadButton_.Create({parent, {242, 402, 136, 24}, "◇ 手 动 下 载 ◇", false});
  if (!created) return false;
  // The announcement box lies over the list when shown.
  SetWindowPos(announcementBox_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  window_.onDestroy = [this] { EndProgram(); };
  timer_.onTick = [this] { OnTimerTick(); };
  updateButton_.onClick = [this] { UpdateRun(); };
  fullPackageLink_.onClick = [this] { OnManualDownload(); };
  manualDownloadButton_.onClick = [this] { OnManualDownload(); };
  autoStartBox_.onClick = [this] { OnAutoStartClicked(); };
  downloader_ = std::make_unique<FileDownloader>();
  return true;
}

// Reads the software name before anything else can need it: ContinueWhenConnected puts it in the
// title. Without a connection the stage changes to WaitingForNetwork and the timer tries again
// every 10 seconds.
void Updater::OnWindowCreated() {
  if (hiddenStart_) window_.SetVisible(false);
  softwareName_ = settings_.SoftwareName();
  const std::string checkAddress = settings_.Read(setting::kConnectionCheck, EncipherText(kDefaultConnectionCheck));
  if (CheckConnection(checkAddress)) {
    ContinueWhenConnected();
    return;
  }
  stage_ = Stage::WaitingForNetwork;
  char clock[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(clock, sizeof clock, "%H:%M:%S", std::localtime(&now));
  ShowHint(std::string(clock) + "：等待网络连接......");
  timer_.Start(10000);
}

// Reached from the start or from a later tick, but meant to run once: the title is extended in
// place, so a second call would append the software name again and start another check.
void Updater::ContinueWhenConnected() {
  stage_ = Stage::Checking;
  hint_.SetBorder(false);
  speed_.SetBorder(false);
  speed_.SetText("");
  SwitchSidePicture();
  if (!hiddenStart_) window_.SetVisible(true);
  window_.SetText(window_.Text() + " _ " + softwareName_);
  StartUpdateCheck();
}

void Updater::SwitchSidePicture() {
  // Flips between 0 and 1, the two side pictures.
  sidePicture_ = 1 - sidePicture_;
  picture_.SetPicture(pictures_.side[sidePicture_].Get());
}

void Updater::ShowHint(std::string_view text) { hint_.SetText(text); }

// One timer drives the wait for the network, the countdown to the run and the countdown to the
// end; stage_ and the two counters decide which one a tick serves. Ticks during the check or the
// run do nothing.
void Updater::OnTimerTick() {
  if (stage_ == Stage::WaitingForNetwork) {
    // No list has been read yet: only look for the network again. The check
    // processes messages while it waits, so a tick comes during a long one:
    // it must not start a second check (and a second update check).
    if (checkingConnection_) return;
    checkingConnection_ = true;
    const std::string checkAddress = settings_.Read(setting::kConnectionCheck, EncipherText(kDefaultConnectionCheck));
    const bool connected = CheckConnection(checkAddress);
    checkingConnection_ = false;
    // The stage is looked at again because messages handled during the check may have changed it.
    if (connected && stage_ == Stage::WaitingForNetwork) {
      timer_.Stop();
      ContinueWhenConnected();
    }
    return;
  }
  if (stage_ != Stage::Ready || runInProgress_) return;
  // A start count of 3 shows 2, then 1, and the third tick starts the run. UpdateRun sets the
  // counter to -1, so the ticks after it fall through to the end countdown.
  if (startCountdown_ >= 0) {
    --startCountdown_;
    if (startCountdown_ > 0) {
      ShowHint(std::to_string(startCountdown_) + " 秒后开始更新");
    } else {
      UpdateRun();
    }
    return;
  }
  if (endCountdown_ >= 0) {
    --endCountdown_;
    if (endCountdown_ > 0) {
      ShowHint(std::to_string(endCountdown_) + " 秒后结束");
      return;
    }
    // Stopped and set to -1 before the closing steps, so that no further tick can begin them
    // again.
    timer_.Stop();
    endCountdown_ = -1;
    // Looked for in the run directory, where the run wrote it, and replaced
    // there: the updater may have been started from anywhere.
    const std::string replacement = runDirectory_ + "\\" + ReplacementFileName(programFileName_);
    // DownloadOne does not overwrite the running updater: it places the new copy beside it under
    // another name. Finding that copy here means the swap is still to be done.
    if (GetFileAttributesA(replacement.c_str()) != INVALID_FILE_ATTRIBUTES) {
      const std::string system = SystemDirectory();
      // Not const: CreateProcessA takes its command line through a writable pointer.
      std::string command =
          SelfReplaceCommand(system, runDirectory_, programFileName_, !plan_.afterUpdateProgram.empty());
      const std::string shell = system + "\\cmd.exe";
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_HIDE;
      base::UniqueProcessInformation process;
      CreateProcessA(shell.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                     runDirectory_.c_str(), &startup, process.Put());
      // Does not return, so the after-update program is not started from here on this path. Ending
      // also frees the updater's own file, which Windows keeps from being overwritten while it
      // runs.
      EndProgram();
    }
    FinishAndStartAfterUpdate();
  }
}

// Starts the program named by the plan only if it exists in the run directory and is not already
// running there, then ends the updater in every case.
void Updater::FinishAndStartAfterUpdate() {
  const std::string& name = plan_.afterUpdateProgram;
  // The list names a program of the run directory: a plain file name only.
  if (IsPlainFileName(name)) {
    std::string path = runDirectory_ + "\\" + name;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES && !IsProgramRunning(name, runDirectory_ + "\\")) {
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_SHOWNORMAL;
      base::UniqueProcessInformation process;
      // The full path is also passed as the application name, so spaces in it cannot make Windows
      // take a shorter path for the program.
      CreateProcessA(path.c_str(), path.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process.Put());
    }
  }
  EndProgram();
}

// The downloader is null until CreateWindowAndControls has succeeded, hence the test. ExitProcess
// does not unwind the stack, so callers' local objects are not destroyed and no code after a call
// runs.
void Updater::EndProgram() {
  if (downloader_) downloader_->Cancel();
  ExitProcess(0);
}

}  // namespace updater
