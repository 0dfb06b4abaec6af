// With a list key set, update.exe places only bytes a signed manifest
// vouches for: tried against test update servers on 127.0.0.1 as someone
// answering in the server's place would, with the project's own publisher.
#include <gtest/gtest.h>

#include <optional>

#include "toolkit/codepage.h"
#include "updater/byte_restore.h"
#include "updater/cipher.h"
#include "updater/config.h"
#include "updater/file_manifest.h"
#include "updater/list_signature.h"
#include "updater/list_writer.h"
#include "updater/listed_time.h"
#include "updater/product.h"
#include "updater/sha256.h"
#include "updater_fixture.h"

namespace {

using updater_test::Outcome;

// File times count units of 100 ns, 10,000,000 to the second, so a day is 864,000,000,000 of them;
// the LL keeps the product in 64 bits.
constexpr int64_t kDay = 24LL * 3600 * 10'000'000;

// Contents a test can compute again instead of storing: byte i is (i * 131 + seed * 7) mod 256, so
// seed 1 starts with 7, 138, 13. Another small seed shifts the bytes, which tells the files apart.
std::string Pattern(size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7) & 0xFF);
  return bytes;
}

class VouchedFilesTest : public updater_test::UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // Has to come first: key.txt is read back below as the private key, and the public key is
    // derived from it. A failed ASSERT_ in SetUp keeps the test body from running.
    ASSERT_EQ(updater_test::Publish(L"keygen \"" + toolkit::TextToWide(keys_.File("key.txt")) + L"\""), 0u);
    privateKey_ = testing_support::ReadFileBytes(keys_.File("key.txt"));
    const std::optional<std::string> publicKey = updater::PublicKeyOf(privateKey_);
    ASSERT_TRUE(publicKey);
    ConfigureGoodServer();
    const updater::HiddenSettings settings(run_.File("update.dll"));
    // A non-empty list key is what makes RunUpdateCheck demand a signed manifest; without one the
    // check text alone would make a list genuine.
    settings.Write(updater::setting::kListKey, updater::EncipherText(*publicKey));
    PutOldFile("a.dll", "old a");
  }

  // Builds release_ into serverRoot_ and signs it with the test's key. Paths are quoted, but name
  // and options are not: options may hold several arguments, a name must be a single word. V9 is
  // the version EmptyFileTest later expects in the settings.
  void PublishSigned(const std::wstring& name = L"", const std::wstring& options = L"") {
    const std::wstring arguments = L"build \"" + toolkit::TextToWide(release_.Path()) + L"\" \"" +
                                   toolkit::TextToWide(serverRoot_.Path()) + L"\" --name " +
                                   (name.empty() ? toolkit::TextToWide(updater_test::kSoftwareName) : name) +
                                   L" --start-countdown 1 --end-countdown 1 --latest-version V9 --sign \"" +
                                   toolkit::TextToWide(keys_.File("key.txt")) + L"\" " + options;
    ASSERT_EQ(updater_test::Publish(arguments), 0u);
  }

  // A local file older than anything published.
  void PutOldFile(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(testing_support::WriteFileBytes(run_.File(relative), bytes));
    // Set after the write, since writing stamps the file with the current time. A day is far
    // beyond the one-unit tolerance in BuildUpdatePlan, so a published file of this name gets
    // listed.
    ASSERT_TRUE(updater_test::SetWriteTime(run_.File(relative), updater_test::WriteTimeOf(run_.File(relative)) - kDay));
  }

  // The path on disk of a file in the product's served folder, so that a test can read or replace
  // it after publishing.
  std::string Served(const std::string& name) const {
    return serverRoot_.File(std::string(updater_test::kProductDir) + "\\" + name);
  }

  testing_support::ScratchFolder keys_;  // never inside a served folder
  // The content of key.txt, kept for tests that sign a manifest of their own with SignList.
  std::string privateKey_;
};

// A stored file changed on its way: the row says why, the old file stays.
struct FileCase {
  const char* what;
  // Edits the stored bytes in place. A plain function pointer is enough because the lambdas below
  // capture nothing.
  void (*change)(std::string& stored);
  // The text expected in the third column, which ShowPlan first fills with the waiting state.
  const char* row;
};

// WithParamInterface adds only the parameter, so the fixture above stays the one base derived from
// ::testing::Test.
class ChangedFileTest : public VouchedFilesTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ChangedFileTest, IsRefusedOnItsRow) {
  AddReleaseFile("a.dll", Pattern(9000, 1));
  AddReleaseFile("b.dll", Pattern(3000, 2));
  PublishSigned();
  // Changed only after signing: list, manifest and signature still fit each other, so the list is
  // accepted and the refusal must come from checking the file itself.
  std::string stored = testing_support::ReadFileBytes(Served("a.dll"));
  GetParam().change(stored);
  ASSERT_TRUE(testing_support::WriteFileBytes(Served("a.dll"), stored));

  const Outcome outcome = RunUpdater("", 60000);
  ASSERT_TRUE(outcome.exited);
  const auto rows = outcome.LastRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], GetParam().row);
  EXPECT_EQ(testing_support::ReadFileBytes(run_.File("a.dll")), "old a");
  // The refused download must not stay behind under its temporary name either.
  EXPECT_EQ(GetFileAttributesA(run_.File("a.dll.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(rows[1][2], "100%");
  // Compared inside EXPECT_TRUE so that a failure does not print 3000 binary bytes.
  EXPECT_TRUE(testing_support::ReadFileBytes(run_.File("b.dll")) == Pattern(3000, 2)) << "a vouched file is placed";
  EXPECT_TRUE(outcome.SawHint("共 1 个文件下载失败"));
  // One failed file is enough to leave the version unrecorded, although b.dll was placed.
  EXPECT_EQ(run_.ReadSetting("最新版本"), "");
}

// Flipping a bit at 4500 of 9000 bytes keeps the size, so only the digest can tell. Appending 4096
// bytes makes 13096, which the size alone gives away.
INSTANTIATE_TEST_SUITE_P(Cases, ChangedFileTest,
                         ::testing::Values(FileCase{"one byte changed, same size", [](std::string& s) { s[4500] ^= 1; },
                                                    "下载失败：校验不符"},
                                           FileCase{"4 KB appended",
                                                    [](std::string& s) { s += std::string(4096, 'x'); },
                                                    "下载失败：大小不符"}));

// A listed file the signed manifest leaves out is never fetched.
TEST_F(VouchedFilesTest, AFileTheManifestDoesNotNameIsRefusedOnItsRow) {
  AddReleaseFile("a.dll", Pattern(9000, 5));
  AddReleaseFile("b.dll", Pattern(3000, 6));
  PublishSigned();
  // The manifest is taken apart, loses a.dll and is signed again with the right key. The list
  // stays untouched, so its digest in the manifest still matches and the list is accepted.
  std::optional<updater::FileManifest> manifest =
      updater::ParseManifest(testing_support::ReadFileBytes(Served("_update.txt.files")));
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->files.erase("a.dll"), 1u);
  const std::string text = updater::ComposeManifest(*manifest);
  ASSERT_TRUE(testing_support::WriteFileBytes(Served("_update.txt.files"), text));
  // The signature covers exactly the text written above; composing the manifest anew for either
  // write could let the two drift apart.
  ASSERT_TRUE(testing_support::WriteFileBytes(Served("_update.txt.files.sig"), *updater::SignList(text, privateKey_)));

  const Outcome outcome = RunUpdater("", 60000);
  ASSERT_TRUE(outcome.exited);
  const auto rows = outcome.LastRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "下载失败：未签名");
  EXPECT_EQ(testing_support::ReadFileBytes(run_.File("a.dll")), "old a");
  EXPECT_TRUE(testing_support::ReadFileBytes(run_.File("b.dll")) == Pattern(3000, 6));
  // The row text alone would also fit a refusal after the download; the server's request log shows
  // that no request was made.
  for (const std::string& path : server_.RequestedPaths()) EXPECT_EQ(path.find("a.dll"), std::string::npos) << path;
}

// A signed list the updater must refuse as it refuses an unsigned one.
TEST_F(VouchedFilesTest, AReplayedOlderListAndAnotherProductsListAreRefused) {
  AddReleaseFile("a.dll", Pattern(5000, 3));
  PublishSigned();
  const std::string oldList = testing_support::ReadFileBytes(Served("_update.txt"));
  const std::string oldManifest = testing_support::ReadFileBytes(Served("_update.txt.files"));
  const std::string oldSignature = testing_support::ReadFileBytes(Served("_update.txt.files.sig"));
  // Makes the second build list a.dll a day later than the first, so the two lists differ.
  ASSERT_TRUE(
      updater_test::SetWriteTime(release_.File("a.dll"), updater_test::WriteTimeOf(release_.File("a.dll")) + kDay));
  PublishSigned();
  const Outcome taken = RunUpdater("", 60000);
  ASSERT_TRUE(taken.exited);
  ASSERT_TRUE(testing_support::ReadFileBytes(run_.File("a.dll")) == Pattern(5000, 3));
  const int64_t placedTime = updater_test::WriteTimeOf(run_.File("a.dll"));
  ASSERT_TRUE(updater::ReadDecimal(updater::DecipherText(run_.ReadSetting("更新序号"))))
      << "the accepted serial is kept enciphered";

  // Another product's list, signed with the same key, in this product's folder.
  testing_support::ScratchFolder otherRoot;
  // Built into a root of its own, so this product's folder stays as it is. With the same key the
  // signature is valid, which leaves the product as the reason for refusal.
  ASSERT_EQ(updater_test::Publish(L"build \"" + toolkit::TextToWide(release_.Path()) + L"\" \"" +
                                  toolkit::TextToWide(otherRoot.Path()) + L"\" --name Other --sign \"" +
                                  toolkit::TextToWide(keys_.File("key.txt")) + L"\""),
            0u);
  // List, manifest and signature are swapped together, so each set is consistent in itself. Only
  // the serial or the product name can then lead to the refusal.
  const struct {
    const char* what;
    std::string list, manifest, signature;
  } cases[] = {
      {"the older build's list", oldList, oldManifest, oldSignature},
      {"another product's list", testing_support::ReadFileBytes(otherRoot.File("Other\\_update.txt")),
       testing_support::ReadFileBytes(otherRoot.File("Other\\_update.txt.files")),
       testing_support::ReadFileBytes(otherRoot.File("Other\\_update.txt.files.sig"))},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testing_support::WriteFileBytes(Served("_update.txt"), c.list));
    ASSERT_TRUE(testing_support::WriteFileBytes(Served("_update.txt.files"), c.manifest));
    ASSERT_TRUE(testing_support::WriteFileBytes(Served("_update.txt.files.sig"), c.signature));
    // With the first build listing time T, the placed file has T + 1 day, and this sets T - 1 day.
    // Even the older list would therefore ask for a.dll, so empty rows prove the refusal.
    ASSERT_TRUE(updater_test::SetWriteTime(run_.File("a.dll"), placedTime - 2 * kDay));  // would be listed
    const Outcome refused = RunUpdater("", 60000);
    ASSERT_TRUE(refused.exited) << c.what;
    EXPECT_TRUE(refused.SawHint("服务器连接失败！")) << c.what;
    EXPECT_FALSE(refused.SawHint("服务器连接成功！")) << c.what;
    EXPECT_TRUE(refused.LastRows().empty()) << c.what;
  }
}

// Decided on the transfer's completion, not on a size above zero; in both
// list modes, whose stored names differ.
class EmptyFileTest : public VouchedFilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyFileTest, AListedEmptyFileIsPlacedAndTheVersionRecorded) {
  AddReleaseFile("empty.dat", "");
  // The subfolder makes the two modes differ: plain mode stores "sub~~~a.dll", enciphered mode
  // stores the enciphered path with ".txt".
  AddReleaseFile("sub\\a.dll", Pattern(100, 4));
  // An old copy with content, so that finding the file empty afterwards proves it was replaced.
  PutOldFile("empty.dat", "old");
  PublishSigned(L"", GetParam() ? L"--enciphered" : L"");
  const Outcome outcome = RunUpdater("", 60000);
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.LastRows().size(), 2u);
  EXPECT_TRUE(outcome.SawHint("全部文件更新完毕！"));
  EXPECT_EQ(testing_support::ReadFileBytes(run_.File("empty.dat")), "");
  EXPECT_TRUE(testing_support::ReadFileBytes(run_.File("sub\\a.dll")) == Pattern(100, 4));
  // A listed time is text in whole seconds, so the placed file cannot carry the release file's
  // fraction of a second. The expected time goes through the same text form.
  EXPECT_EQ(
      updater_test::WriteTimeOf(run_.File("empty.dat")),
      updater_test::ListTime(updater::FormatListedTime(updater_test::WriteTimeOf(release_.File("empty.dat"))).c_str()));
  EXPECT_EQ(run_.ReadSetting("最新版本"), "V9");  // the settings file keeps no trailing spaces
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, EmptyFileTest, ::testing::Values(false, true));

// "a~\" with "~b" is stored as "a~~~~~b", which reads back as "a\" with
// "~~b": even signed and vouched for, the line is refused.
TEST_F(VouchedFilesTest, ALineWhoseAddressReadsBackAsAnotherPathIsRefused) {
  updater::ListOptions options;
  options.startCountdown = 1;
  options.endCountdown = 1;
  // The date lies ahead and no local copy exists, so neither can be why the line is skipped. The
  // size 3 is the length of "new".
  const updater::ListedFile file{"~b", "2030-01-01 00:00:00", 3, "a~\\"};
  const std::string list = updater::ComposeUpdateList(options, {file});
  updater::FileManifest manifest;
  manifest.productDir = updater_test::kProductDir;
  // Above the 0 that RunUpdateCheck assumes when no serial has been stored yet.
  manifest.serial = 1;
  manifest.listDigest = *updater::Sha256(list);
  const std::string stored = updater::StoredFileName(file, false);
  // "a~" + "~~~" + "~b" gives five "~" in a row, and reading back takes the first three as "\".
  ASSERT_EQ(stored, "a~~~~~b");
  manifest.files[stored] = {3, *updater::Sha256("new")};
  const std::string manifestText = updater::ComposeManifest(manifest);
  ServeList(list);
  ASSERT_TRUE(testing_support::WriteFileBytes(Served("_update.txt.files"), manifestText));
  ASSERT_TRUE(
      testing_support::WriteFileBytes(Served("_update.txt.files.sig"), *updater::SignList(manifestText, privateKey_)));
  ASSERT_TRUE(testing_support::WriteFileBytes(Served(stored), "new"));
  // With this folder present, a missing directory cannot be what keeps "a\~~b" from appearing.
  CreateDirectoryA(run_.File("a").c_str(), nullptr);

  const Outcome outcome = RunUpdater("", 60000);
  ASSERT_TRUE(outcome.exited);
  // The only line is skipped, so the plan is empty and the run ends as up to date rather than as a
  // failed connection.
  EXPECT_TRUE(outcome.SawHint(" 已经是最新版本！")) << "the list itself is taken";
  EXPECT_TRUE(outcome.LastRows().empty());
  EXPECT_EQ(GetFileAttributesA(run_.File("a\\~~b").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(run_.File("a~\\~b").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
