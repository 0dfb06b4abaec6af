// The publisher as a user runs it: a real process, arguments and output.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/test_paths.h"
#include "toolkit/codepage.h"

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

}  // namespace
