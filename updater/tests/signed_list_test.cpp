// Signed update lists end to end: update-publish keygen and build --sign,
// and update.exe with and without a list key against test update servers
// on 127.0.0.1.
#include <gtest/gtest.h>

#include <optional>

#include "toolkit/codepage.h"
#include "updater/cipher.h"
#include "updater/config.h"
#include "updater/file_manifest.h"
#include "updater/list_signature.h"
#include "updater/product.h"
#include "updater/update_list.h"
#include "updater_fixture.h"

namespace {

using updater_test::Outcome;
using updater_test::UpdateServer;

// Signed lists: an updater with a list key takes a list only with a valid
// signature of its exact bytes, and otherwise asks the next server as for a
// list without the check text; an updater without a key never notices.
class SignedListTest : public updater_test::UpdaterTest {
 protected:
  // Makes two key pairs, publishes one release signed with the first and keeps the served bytes
  // for the tests to alter. The order matters: the key must exist before the build signs with it,
  // and a.dll must be in the release before it is published. The checks at the end make sure that
  // later refusals come from the change a test makes and not from a bad starting point.
  void SetUp() override {
    UpdaterTest::SetUp();
    for (const char* name : {"key.txt", "other.txt"})
      ASSERT_EQ(updater_test::Publish(L"keygen \"" + toolkit::TextToWide(keys_.File(name)) + L"\""), 0u);
    const std::optional<std::string> publicKey =
        updater::PublicKeyOf(testing_support::ReadFileBytes(keys_.File("key.txt")));
    ASSERT_TRUE(publicKey);
    publicKey_ = *publicKey;
    AddReleaseFile("a.dll", "new");
    PublishRelease(L"--start-countdown -1 --end-countdown 1 --sign \"" + toolkit::TextToWide(keys_.File("key.txt")) +
                   L"\"");
    list_ = testing_support::ReadFileBytes(ListPath(serverRoot_));
    manifest_ = testing_support::ReadFileBytes(ListPath(serverRoot_) + ".files");
    signature_ = testing_support::ReadFileBytes(ListPath(serverRoot_) + ".files.sig");
    ASSERT_TRUE(updater::IsGenuineList(list_));
    ASSERT_TRUE(updater::ParseManifest(manifest_));
    // 64 signature bytes as hexadecimal digits, with no line end after them.
    ASSERT_EQ(signature_.size(), 128u);
    ASSERT_TRUE(
        updater::IsListSignedBy(list_, testing_support::ReadFileBytes(ListPath(serverRoot_) + ".sig"), publicKey_))
        << "the list's own signature stays for updaters that check only it";
  }

  // The related files take their names from this path by adding ".sig", ".files" or ".files.sig".
  static std::string ListPath(const testing_support::ScratchFolder& root) {
    return root.File(std::string(updater_test::kProductDir) + "\\_update.txt");
  }

  // A served folder with `list`, the build's manifest and, unless empty,
  // `signature` as the manifest's.
  void Serve(testing_support::ScratchFolder& root, const std::string& list, const std::string& signature) {
    CreateDirectoryA(root.File(updater_test::kProductDir).c_str(), nullptr);
    ASSERT_TRUE(testing_support::WriteFileBytes(ListPath(root), list));
    ASSERT_TRUE(testing_support::WriteFileBytes(ListPath(root) + ".files", manifest_));
    if (!signature.empty()) {
      ASSERT_TRUE(testing_support::WriteFileBytes(ListPath(root) + ".files.sig", signature));
    }
  }

  // Runs the updater once against three server addresses. The public key is stored enciphered like
  // other hidden values. Without a key an empty value is written explicitly, so that a key from an
  // earlier run in the same test does not remain in force.
  Outcome RunWithKey(const std::string& s1, const std::string& s2, const std::string& s3, bool withKey) {
    Configure(s1, s2, s3);
    const updater::HiddenSettings settings(run_.File("update.dll"));
    settings.Write(updater::setting::kListKey, withKey ? updater::EncipherText(publicKey_) : "");
    return RunUpdater("");
  }

  // The release holds a.dll alone, so a list that was taken shows exactly one row.
  static bool Listed(const Outcome& outcome) { return outcome.LastRows().size() == 1; }

  testing_support::ScratchFolder keys_;  // never inside a served folder
  std::string publicKey_;
  std::string list_;
  std::string manifest_;
  std::string signature_;  // the manifest's
};

// The build must fail when the signing key lies in the folder it publishes to, as the private key
// would be served along with the list. Publish returns the exit code, so anything but 0 is a
// refusal.
TEST_F(SignedListTest, TheKeyFileMustNotLieInTheServedFolder) {
  ASSERT_TRUE(CopyFileA(keys_.File("key.txt").c_str(), serverRoot_.File("key.txt").c_str(), FALSE));
  EXPECT_NE(updater_test::Publish(L"build \"" + toolkit::TextToWide(release_.Path()) + L"\" \"" +
                                  toolkit::TextToWide(serverRoot_.Path()) + L"\" --name x --sign \"" +
                                  toolkit::TextToWide(serverRoot_.File("key.txt")) + L"\""),
            0u);
  EXPECT_NE(updater_test::Publish(L"keygen \"" + toolkit::TextToWide(keys_.File("key.txt")) + L"\""), 0u)
      << "a key file is never overwritten";
}

TEST_F(SignedListTest, ASignedListIsTakenWithAndWithoutAKey) {
  for (const bool withKey : {true, false}) {
    // The same server fills all three places, so the result does not depend on which one is asked.
    const Outcome outcome = RunWithKey(server_.BaseAddress(), server_.BaseAddress(), server_.BaseAddress(), withKey);
    ASSERT_TRUE(outcome.exited);
    EXPECT_TRUE(Listed(outcome)) << "with key: " << withKey;
  }
}

// Each case is run twice against the same served files, first with a key and then without, so the
// key alone accounts for the different outcome.
TEST_F(SignedListTest, BadSignaturesAreRefusedOnlyWithAKey) {
  std::string changed = list_;
  // The replacement differs from whatever stood there: 'x' becomes 'y' and any other character
  // becomes 'x'. The manifest and its signature stay as built, so they agree with each other but
  // no longer with this list.
  changed[30] = changed[30] == 'x' ? 'y' : 'x';  // in the version digest: still a genuine list
  // A well-formed signature over the right manifest, made with the second key; only checking it
  // against the stored public key can tell it apart.
  const std::optional<std::string> otherSignature =
      updater::SignList(manifest_, testing_support::ReadFileBytes(keys_.File("other.txt")));
  ASSERT_TRUE(otherSignature);
  const struct {
    const char* what;
    std::string list, signature;
  } cases[] = {
      {"one changed byte", changed, signature_},
      {"another key's signature", list_, *otherSignature},
      {"no signature", list_, ""},
      {"a signature of nothing but noise", list_, std::string(128, 'z')},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so that no signature file from the case before is still
    // served.
    testing_support::ScratchFolder root;
    Serve(root, c.list, c.signature);
    UpdateServer server(root.Path());
    ASSERT_TRUE(server.Start());
    // All three places lead to the same bad server, so going on to the next one cannot help and
    // the updater must report that the connection failed.
    const Outcome refused = RunWithKey(server.BaseAddress(), server.BaseAddress(), server.BaseAddress(), true);
    ASSERT_TRUE(refused.exited) << c.what;
    EXPECT_FALSE(Listed(refused)) << c.what;
    EXPECT_TRUE(refused.SawHint("服务器连接失败！")) << c.what;
    const Outcome taken = RunWithKey(server.BaseAddress(), server.BaseAddress(), server.BaseAddress(), false);
    ASSERT_TRUE(taken.exited) << c.what;
    EXPECT_TRUE(Listed(taken)) << c.what << ": an updater without a key takes it as before";
  }
}

// The first server has a list that no longer fits its manifest, the second has no signature, and
// only the third serves everything as built. One row at the end shows that the third was reached
// and its list taken.
TEST_F(SignedListTest, GoesOnToTheNextServerUntilOneHasAGoodSignature) {
  std::string changed = list_;
  changed[30] = changed[30] == 'x' ? 'y' : 'x';
  testing_support::ScratchFolder changedRoot, unsignedRoot;
  Serve(changedRoot, changed, signature_);
  Serve(unsignedRoot, list_, "");
  UpdateServer changedServer(changedRoot.Path()), unsignedServer(unsignedRoot.Path());
  ASSERT_TRUE(changedServer.Start());
  ASSERT_TRUE(unsignedServer.Start());
  const Outcome outcome =
      RunWithKey(changedServer.BaseAddress(), unsignedServer.BaseAddress(), server_.BaseAddress(), true);
  ASSERT_TRUE(outcome.exited);
  EXPECT_TRUE(Listed(outcome));
  // One request each shows that the servers were asked in turn: a refused list is not fetched
  // again from the same server, and neither bad server is skipped.
  EXPECT_EQ(updater_test::ListRequests(changedServer), 1);
  EXPECT_EQ(updater_test::ListRequests(unsignedServer), 1);
  EXPECT_EQ(updater_test::ListRequests(server_), 1);
}

}  // namespace
