// The fixture of the end-to-end tests: a run directory, a release folder,
// a served folder with its test update server, and a closed address.
#pragma once
#include <gtest/gtest.h>

#include "toolkit/codepage.h"
#include "tools/update-server/server.h"
#include "updater_harness.h"

namespace updater_test {

using testserver::Mode;
using testserver::UpdateServer;

inline constexpr char kSoftwareName[] = "Kelo测试";  // product folder "Kelocs"
inline constexpr char kProductDir[] = "Kelocs";

// Each test gets its own folders and servers. The usual order is to add release files, publish,
// configure and then run, because publishing reads the release folder and the updater reads its
// settings from the run directory.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    // Starting a second server and stopping it again yields an address that was really bound, so
    // connecting to it later should be refused.
    ASSERT_TRUE(closed_.Start());
    closedAddress_ = closed_.BaseAddress();
    closed_.Stop();  // nothing listens there any more
  }

  void Configure(const std::string& s1, const std::string& s2, const std::string& s3) {
    const std::string servers[3] = {s1, s2, s3};
    // The connection check points at the running server even when all three update servers are
    // bad, so a test can fail the servers alone.
    run_.Configure(kSoftwareName, servers, server_.BaseAddress());
  }
  void ConfigureGoodServer() { Configure(server_.BaseAddress(), server_.BaseAddress(), server_.BaseAddress()); }

  void AddReleaseFile(const std::string& relative, const std::string& bytes) {
    const std::string path = release_.File(relative);
    // CreateDirectoryA makes one level per call, so parents come first: "sub1\sub2\deep.dat" makes
    // sub1, then sub1\sub2.
    for (size_t at = relative.find('\\'); at != std::string::npos; at = relative.find('\\', at + 1))
      CreateDirectoryA(release_.File(relative.substr(0, at)).c_str(), nullptr);
    ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes));
  }

  void PublishRelease(const std::wstring& options) {
    const std::wstring arguments = L"build \"" + toolkit::TextToWide(release_.Path()) + L"\" \"" +
                                   toolkit::TextToWide(serverRoot_.Path()) + L"\" --name " +
                                   toolkit::TextToWide(kSoftwareName) + L" " + options;
    ASSERT_EQ(Publish(arguments), 0u);
  }

  // Puts a handwritten list where the product's list is served, without running the publisher.
  void ServeList(const std::string& list) {
    CreateDirectoryA(serverRoot_.File(kProductDir).c_str(), nullptr);
    ASSERT_TRUE(testing_support::WriteFileBytes(serverRoot_.File(std::string(kProductDir) + "\\_update.txt"), list));
  }

  Outcome RunUpdater(const std::string& arguments, DWORD timeoutMs = 40000,
                     const std::function<void(const Snapshot&)>& onChange = nullptr,
                     const std::string& workingDirectory = "") {
    return RunAndWatch(run_.File("update.exe"), arguments, timeoutMs, workingDirectory, onChange);
  }

  // Declared before the servers because their initialisers take its path; members are also
  // destroyed in reverse, so the servers go first.
  testing_support::ScratchFolder serverRoot_;
  testing_support::ScratchFolder release_;
  RunDirectory run_;
  UpdateServer server_{serverRoot_.Path()};
  UpdateServer closed_{serverRoot_.Path()};
  std::string closedAddress_;
};

// How often `server` was asked for the update list itself.
inline int ListRequests(UpdateServer& server) {
  int count = 0;
  // The length test comes first: for a path under 11 characters the subtraction would wrap around
  // and compare would throw.
  for (const std::string& path : server.RequestedPaths())
    if (path.size() >= 11 && path.compare(path.size() - 11, 11, "_update.txt") == 0) ++count;
  return count;
}

}  // namespace updater_test
