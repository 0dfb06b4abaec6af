// The publisher as a user runs it: a real process, arguments and output.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/test_paths.h"
#include "toolkit/codepage.h"
#include "updater/byte_restore.h"
#include "updater/cipher.h"
#include "updater/update_list.h"

namespace {

using testing_support::RunProgram;

testing_support::ProgramResult Publish(const std::wstring& arguments) {
  const std::wstring program = toolkit::TextToWide(testing_support::RunDirectory() + "\\update-publish.exe");
  return RunProgram(L"\"" + program + L"\" " + arguments);
}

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

TEST(UpdatePublish, DeciphersToUtf8) {
  const auto result = Publish(L"decipher 6065a482c7e3faf2");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.output, u8"软件名称\n");
}

TEST(UpdatePublish, RoundTripOfASpacedText) {
  const auto enciphered = Publish(L"encipher \"http://127.0.0.1/88888/ 新 版\"");
  ASSERT_EQ(enciphered.exitCode, 0u);
  const std::string hex = enciphered.output.substr(0, enciphered.output.size() - 1);
  const auto deciphered = Publish(L"decipher " + toolkit::TextToWide(hex));
  EXPECT_EQ(deciphered.output, u8"http://127.0.0.1/88888/ 新 版\n");
}

TEST(UpdatePublish, WrongUsageFails) {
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
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  CreateDirectoryA(release.File("plugin").c_str(), nullptr);
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("plugin\\a.dll"), big));
  ASSERT_TRUE(testing_support::WriteFileBytes(release.File("b.txt"), "short"));
  const std::wstring folders =
      L"\"" + toolkit::TextToWide(release.Path()) + L"\" \"" + toolkit::TextToWide(server.Path()) + L"\"";

  auto plain = Publish(L"build " + folders + L" --name 更新V3 --latest-version 1.0 --after-update a.exe");
  ASSERT_EQ(plain.exitCode, 0u);
  const std::string list = testing_support::ReadFileBytes(server.File("gxV3\\_update.txt"));
  ASSERT_GT(list.size(), 64u);
  EXPECT_EQ(list.substr(0, 20), "0" + std::string(updater::kCheckText));
  EXPECT_EQ(list.substr(52, 12), "1.0         ");
  const updater::ListHeader header = updater::ReadListHeader(list);
  EXPECT_EQ(header.afterUpdateProgram, "a.exe");
  const auto lines = updater::FileSectionLines(list, false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 6), "b.txt#");
  EXPECT_NE(lines[1].find("&3000*plugin\\@"), std::string::npos);
  EXPECT_EQ(testing_support::ReadFileBytes(server.File("gxV3\\plugin~~~a.dll")), updater::RestoreFileBytes(big));
  EXPECT_EQ(testing_support::ReadFileBytes(server.File("gxV3\\b.txt")), "short");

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
  EXPECT_EQ(GetFileAttributesA(server.File("kelo\\_update.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
