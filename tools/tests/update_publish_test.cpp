// The publisher as a user runs it: a real process, arguments and output.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/test_paths.h"
#include "toolkit/codepage.h"
#include "updater/byte_restore.h"
#include "updater/cipher.h"
#include "updater/update_list.h"

namespace {

using testing_support::RunProgram;

// The program path is quoted because the run directory may contain spaces. The arguments are
// appended as they stand, so a caller quotes its own.
testing_support::ProgramResult Publish(const std::wstring& arguments) {
  const std::wstring program = toolkit::TextToWide(testing_support::RunDirectory() + "\\update-publish.exe");
  return RunProgram(L"\"" + program + L"\" " + arguments);
}

// Pins exact output, so a change to the cipher or to the conversion into code page 936 shows. Four
// characters are eight bytes there, hence sixteen hex digits.
TEST(UpdatePublish, EnciphersChineseCommandLineText) {
  struct Case {
    std::wstring argument;
    std::string expected;
  } cases[] = {
      {L"软件名称", "6065A482C7E3FAF2\n"},
      {L"手动下载", "625EAED3CBDA9DEC\n"},
  };
  for (const Case& c : cases) {
    const auto result = Publish(L"encipher " + c.argument);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.output, c.expected);
  }
}

// The digits are those of the first case above in lower case: either case must decipher to the
// same text.
TEST(UpdatePublish, DeciphersToUtf8) {
  const auto result = Publish(L"decipher 6065a482c7e3faf2");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.output, u8"软件名称\n");
}

TEST(UpdatePublish, RoundTripOfASpacedText) {
  const auto enciphered = Publish(L"encipher \"http://127.0.0.1/88888/ 新 版\"");
  ASSERT_EQ(enciphered.exitCode, 0u);
  // Drops the "\n" that PrintLine adds, leaving only the hex digits to pass back.
  const std::string hex = enciphered.output.substr(0, enciphered.output.size() - 1);
  const auto deciphered = Publish(L"decipher " + toolkit::TextToWide(hex));
  EXPECT_EQ(deciphered.output, u8"http://127.0.0.1/88888/ 新 版\n");
}

TEST(UpdatePublish, WrongUsageFails) {
  // The first, second and fourth fail on the argument count, since encipher takes exactly one
  // text; "scramble abc" has the right count and fails only after no command matches.
  for (const wchar_t* arguments : {L"", L"encipher", L"scramble abc", L"encipher a b"}) {
    const auto result = Publish(arguments);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 2u) << arguments;
    EXPECT_EQ(result.output, "");
  }
}

TEST(UpdatePublish, BuildWritesTheListAndTheStoredFiles) {
  testing_support::ScratchFolder release, server;
  std::string big(3000, '\0');
  // The values step by 7 modulo 256, so every byte value occurs and bytes moved or altered in
  // storing show up.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  CreateDirectoryA(release.File("plugin").c_str(), nullptr);
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("plugin\\a.dll"), big));
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("b.txt"), "short"));
  const std::wstring folders =
      L"\"" + toolkit::TextToWide(release.Path()) + L"\" \"" + toolkit::TextToWide(server.Path()) + L"\"";

  // The served folder is named by the pinyin initials of the software name: 更新V3 becomes gxV3.
  auto plain = Publish(L"build " + folders + L" --name 更新V3 --latest-version 1.0 --after-update a.exe");
  ASSERT_EQ(plain.exitCode, 0u);
  const std::string list = testing_support::ReadFileBytes(server.File("gxV3\\_update.txt"));
  // The header checks below read up to offset 52 + 12 = 64, so a shorter list must stop the test
  // here.
  ASSERT_GT(list.size(), 64u);
  EXPECT_EQ(list.substr(0, 20), "0" + std::string(updater::kCheckText));
  // The header goes by position: the version fills twelve characters, "1.0" and nine spaces.
  EXPECT_EQ(list.substr(52, 12), "1.0         ");
  const updater::ListHeader header = updater::ReadListHeader(list);
  EXPECT_EQ(header.afterUpdateProgram, "a.exe");
  const auto lines = updater::FileSectionLines(list, false);
  ASSERT_EQ(lines.size(), 2u);
  // The publisher sorts by directory and name together, so "b.txt" comes before "plugin\a.dll"
  // whatever order the file system gives.
  EXPECT_EQ(lines[0].substr(0, 6), "b.txt#");
  EXPECT_NE(lines[1].find("&3000*plugin\\@"), std::string::npos);
  // Stored files lie flat in one folder, with "~~~" in place of the directory separator. The big
  // file is expected in its exchanged form, while the five bytes of b.txt below are expected
  // unchanged.
  EXPECT_EQ(testing_support::ReadFileBytes(server.File("gxV3\\plugin~~~a.dll")), updater::RestoreFileBytes(big));
  EXPECT_EQ(testing_support::ReadFileBytes(server.File("gxV3\\b.txt")), "short");

  // Builds again into the same folder: the list is replaced, and each stored file is now named by
  // its enciphered path plus ".txt".
  ASSERT_EQ(Publish(L"build " + folders + L" --name 更新V3 --enciphered").exitCode, 0u);
  const std::string hidden = updater::EncipherText("plugin\\a.dll") + ".txt";
  EXPECT_EQ(testing_support::ReadFileBytes(server.File("gxV3\\" + hidden)), updater::RestoreFileBytes(big));
  EXPECT_EQ(updater::FileSectionLines(testing_support::ReadFileBytes(server.File("gxV3\\_update.txt")), true).size(),
            2u);
}

TEST(UpdatePublish, RefusesNamesTheListCannotHold) {
  testing_support::ScratchFolder release, server;
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("a#b.dll"), "x"));
  const auto result = Publish(L"build \"" + toolkit::TextToWide(release.Path()) + L"\" \"" +
                              toolkit::TextToWide(server.Path()) + L"\" --name kelo");
  EXPECT_EQ(result.exitCode, 1u);
  // "#" ends the name in a list line, so the name is refused while the release is being collected,
  // before any served folder is made.
  EXPECT_EQ(GetFileAttributesA(server.File("kelo\\_update.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Every file below `folder` with its bytes: what a refused build must leave.
void CollectContents(const std::string& folder, const std::string& relative, std::map<std::string, std::string>& out) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Folders get an entry too, ending in a backslash and with no bytes, so an empty folder left
      // behind also makes the maps differ.
      out[relative + name + "\\"] = "";
      CollectContents(folder + "\\" + name, relative + name + "\\", out);
    } else {
      out[relative + name] = testing_support::ReadFileBytes(folder + "\\" + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  CollectContents(folder, "", contents);
  return contents;
}

// The key must never be published: neither in the release folder nor in
// the served folder, however its path is written; and a key that cannot be
// read or holds no key fails the build before anything is written.
TEST(UpdatePublish, RefusesAKeyThatWouldBePublishedAndLeavesTheServedFolderAsItWas) {
  testing_support::ScratchFolder keys, release, parent;
  const std::string server = parent.File("served folder of a long name");
  ASSERT_TRUE(CreateDirectoryA(server.c_str(), nullptr));
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("a.dll"), "one"));
  const std::string key = keys.File("key.txt");
  ASSERT_EQ(Publish(L"keygen \"" + toolkit::TextToWide(key) + L"\"").exitCode, 0u);
  const std::wstring build = L"build \"" + toolkit::TextToWide(release.Path()) + L"\" \"" +
                             toolkit::TextToWide(server) + L"\" --name kelo --sign ";
  ASSERT_EQ(Publish(build + L"\"" + toolkit::TextToWide(key) + L"\"").exitCode, 0u);
  // A later build would change the stored file, the list and the manifest.
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("a.dll"), "two, longer"));
  // Taken before the key is copied into the served folder, which is why the loop erases that copy
  // from each later snapshot.
  const std::map<std::string, std::string> before = Contents(server);
  ASSERT_EQ(before.count("kelo\\_update.txt.files"), 1u);

  const std::string served = server + "\\signing key.txt";
  ASSERT_TRUE(CopyFileA(key.c_str(), served.c_str(), FALSE));
  char shortFolder[MAX_PATH];
  const DWORD shortLength = GetShortPathNameA(server.c_str(), shortFolder, MAX_PATH);
  ASSERT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
  const std::string byShortName = std::string(shortFolder, shortLength) + "\\signing key.txt";
  // On a volume without 8.3 names the short path would equal the long one, and its case would only
  // repeat the one before it.
  ASSERT_EQ(byShortName.find("long name"), std::string::npos) << byShortName;
  ASSERT_TRUE(testing_support::WriteFileBytes(keys.File("bad.txt"), "no key at all\r\n"));
  HANDLE locked = INVALID_HANDLE_VALUE;
  // Each case may set something up before the build and undo it after, so that no case changes the
  // outcome of the next.
  const struct {
    const char* what;
    std::string keyFile;
    std::function<void()> before, after;
  } cases[] = {
      {"in the served folder", served, nullptr, nullptr},
      {"in the served folder by its 8.3 name", byShortName, nullptr, nullptr},
      {"in the release folder", release.File("key.txt"),
       [&] { CopyFileA(key.c_str(), release.File("key.txt").c_str(), FALSE); },
       [&] { DeleteFileA(release.File("key.txt").c_str()); }},
      {"held by another program", key,
       [&] { locked = CreateFileA(key.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr); },
       [&] { CloseHandle(locked); }},
      {"holding no key", keys.File("bad.txt"), nullptr, nullptr},
  };
  for (const auto& c : cases) {
    if (c.before) c.before();
    const auto result = Publish(build + L"\"" + toolkit::TextToWide(c.keyFile) + L"\"");
    if (c.after) c.after();
    EXPECT_EQ(result.exitCode, 1u) << c.what;
    std::map<std::string, std::string> after = Contents(server);
    after.erase("signing key.txt");
    EXPECT_TRUE(after == before) << c.what;
  }
  // CloseHandle leaves the variable's value alone, so it still tells here whether the exclusive
  // open succeeded.
  ASSERT_NE(locked, INVALID_HANDLE_VALUE) << "the key was held while it was refused";

  ASSERT_TRUE(DeleteFileA(served.c_str()));
  // The same build, with the key outside both folders, now succeeds, so the refusals came from the
  // key files and not from the changed release.
  ASSERT_EQ(Publish(build + L"\"" + toolkit::TextToWide(key) + L"\"").exitCode, 0u) << "a key elsewhere";
  EXPECT_EQ(testing_support::ReadFileBytes(server + "\\kelo\\a.dll"), "two, longer");
  // The manifest must differ: a.dll has a new size and digest, and the serial is at least one
  // above the earlier one.
  EXPECT_NE(Contents(server)["kelo\\_update.txt.files"], before.at("kelo\\_update.txt.files"));
}

}  // namespace
