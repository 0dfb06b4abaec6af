// The browser behind the engine: one headless Chromium per process, with a
// user-data folder of its own, reached over its DevTools port on 127.0.0.1.
#pragma once
#include <memory>
#include <string>

#include "engine/process/wine_host.h"
#include "engine/protocol/websocket_client.h"

namespace engine {

class BrowserProcess {
 public:
  // Finds the browser, starts it and waits for its DevTools port; null with
  // `error` set when that fails.
  static std::unique_ptr<BrowserProcess> Start(std::string& error);

  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;
  // Ends the browser if it still runs and removes the user-data folder.
  ~BrowserProcess();

  int Port() const { return port_; }
  const std::string& EndpointPath() const { return endpointPath_; }
  // The browser's own folder (Windows path), removed when it ends.
  const std::string& UserDataDir() const { return userDataDir_; }

 private:
  BrowserProcess() = default;
  // Waits for the port file the browser writes once it listens.
  bool ReadPort(std::string& error);

  WinsockScope winsock_;
  base::UniqueHandle process_;  // the browser (Windows)
  base::UniqueHandle job_;      // kills the browser with us (Windows)
  base::UniqueSocket guard_;    // held open while we live; its end stops the browser (Wine)
  std::string userDataDir_;     // Windows path
  int port_ = 0;
  std::string endpointPath_;
};

// The browser program to start: the setting KELO_BROWSER (environment) or
// "browser" in section [engine] of node.ini beside node.dll; otherwise, under
// Wine, /usr/bin/chromium, and on Windows an installed Chrome or Edge.
// KELO_ENGINE_WINDOWS_PATH=1 (environment) makes Wine look for an installed
// Chrome or Edge too, which then starts as on Windows: in a job object, told
// Windows paths. The tests run the Windows way so, with a stand-in browser.
std::string FindBrowser(std::string& error);
// A Windows file path (UTF-8) as the browser's file address.
std::string BrowserFileUrl(const std::string& windowsPath);

}  // namespace engine
