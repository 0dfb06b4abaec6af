// A small HTTP server on 127.0.0.1 that serves a folder as an update server
// does, and can be told to misbehave for chosen paths.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

enum class Mode {
  Normal,    // the file, or a 404 page when it is missing
  NotFound,  // a 404 status with an HTML page
  Garbage,   // status 200 and 5 MB of random bytes
  CutOff,    // the full length announced, half the body sent, then closed
  Slow,      // the body in 4 KB pieces, each after a pause of 200 ms
  Kill,      // like CutOff, and the whole server stops with it
};

class UpdateServer {
 public:
  explicit UpdateServer(std::string rootFolder);
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;
  ~UpdateServer();

  // Listens on 127.0.0.1, on `port` or any free port when 0.
  bool Start(int port = 0);
  // Closes the listener and every open connection.
  void Stop();

  int Port() const { return port_; }
  std::string BaseAddress() const;  // http://127.0.0.1:PORT/

  // The mode of requests whose path ends with `pathSuffix`; an empty suffix
  // sets the mode of every other request.
  void SetMode(Mode mode, const std::string& pathSuffix = "");
  int RequestCount() const { return requests_; }
  // The paths asked for so far, in order of arrival.
  std::vector<std::string> RequestedPaths();

 private:
  void AcceptLoop();
  void Serve(SOCKET client);
  Mode ModeFor(const std::string& path);
  void CloseListener();

  std::string root_;
  int port_ = 0;
  SOCKET listener_ = INVALID_SOCKET;
  std::thread acceptThread_;
  std::mutex mutex_;  // guards modes_, clients_, workers_, paths_
  std::vector<std::string> paths_;
  std::map<std::string, Mode> modes_;
  std::vector<SOCKET> clients_;
  std::vector<std::thread> workers_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listenerClosed_{false};
  std::atomic<int> requests_{0};
};

}  // namespace testserver
