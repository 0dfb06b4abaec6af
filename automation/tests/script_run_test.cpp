#include "automation/script_run.h"

#include <gtest/gtest.h>

#include <string>

#include "automation/page_helper_library.h"
#include "automation/script_trim.h"

namespace automation {
namespace {

TEST(TrimScriptSpaces, RemovesAsciiAndFullWidthSpacesAtBothEnds) {
  struct Case {
    std::string script;
    std::string trimmed;
  };
  const Case cases[] = {
      {"  text = 1;  ", "text = 1;"},
      {"　 text = 1; 　　", "text = 1;"},      // full-width space 0xA1 0xA1
      {"\ttext = 1;\r\n", "\ttext = 1;\r\n"},  // tabs and line breaks stay
      {"text = 1;\r\n  ", "text = 1;\r\n"},
      {" a b ", "a b"},
      {"   ", ""},
      {"　", ""},
      {"", ""},
      {"、x", "、x"},                            // 0xA1 0xA2 is a character, not a space
      {"text='丁'　", "text='丁'"},              // 丁 is 0xB6 0xA1
      {"x=丁　", "x=丁"},                        // ... 0xB6 0xA1 0xA1 0xA1
      {"x=丁\xA1\xA1\xA1", "x=丁\xA1\xA1\xA1"},  // 丁 + full-width space + a lone 0xA1: nothing to trim
      {"x=丁\xA1", "x=丁\xA1"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimScriptSpaces(c.script), c.trimmed) << c.script;
  // The check of the 丁 cases: a byte-wise trim would have cut the character.
  EXPECT_EQ(std::string("丁"), "\xB6\xA1");
}

TEST(ComposePageRun, EnsuresSemicolonAndReturnsText) {
  struct Case {
    std::string script;
    int frame;
    std::string run;
    int runFrame;
  };
  const Case cases[] = {
      {"text = 1;", 0, "text = 1;return text;", 0},        {"text = 1", 0, "text = 1;return text;", 0},
      {"text = 1   ", 0, "text = 1;return text;", 0},  // spaces go before ";" is added
      {"text = 1\r\n", 0, "text = 1\r\n;return text;", 0}, {"", 0, ";return text;", 0},
      {"text = 1;", -1, "text = 1;return text;", 0},  // negative frames run in the main frame
      {"text = 1;", 1, "text = 1;;return text;", 1},       {" text = 2 ", 7, "text = 2;;return text;", 7},
  };
  for (const Case& c : cases) {
    const ScriptRun run = ComposePageRun(c.script, c.frame);
    EXPECT_EQ(run.script, c.run) << c.script;
    EXPECT_EQ(run.frame, c.runFrame) << c.script;
  }
}

TEST(ComposeLibraryRun, PutsTheLibraryInFrontOfMainFrameRunsOnly) {
  const std::string library(PageHelperLibrary());
  EXPECT_EQ(ComposeLibraryRun(" text = 1 ", 0).script, library + "text = 1;return text;");
  EXPECT_EQ(ComposeLibraryRun("text = 1;", -3).script, library + "text = 1;return text;");
  const ScriptRun inFrame = ComposeLibraryRun("text = 1", 2);
  EXPECT_EQ(inFrame.script, "text = 1;;return text;");
  EXPECT_EQ(inFrame.frame, 2);
}

TEST(PageHelperLibrary, DeclaresEveryFunctionAndEndsOnALineOfItsOwn) {
  const std::string library(PageHelperLibrary());
  for (const char* name : {"function str_mid(str, a, b)", "function str_mid_all(str, a, b)",
                           "function find(doc, str, jmp, nick)", "function finds(str, jmp, nick)", "function x_f2(str)",
                           "function listdom(str, text, isview)", "function check(dom, text)", "function x_f(str)"})
    EXPECT_NE(library.find(name), std::string::npos) << name;
  EXPECT_EQ(library.back(), '\n');  // a script placed after it starts on a fresh line
}

TEST(FrameWindowScript, InsertsPathAndScriptAsLiteralContent) {
  EXPECT_EQ(FrameWindowScript("main|1", "text = \"a\\b\";"),
            "var doc_window = x_f2(\"main|1\");\r\n"
            "var text; text = doc_window.eval(\"var text;text = \\\"a\\\\b\\\";;text;\" );");
  EXPECT_EQ(FrameWindowScript("a\"b", "x\r\ny"),
            "var doc_window = x_f2(\"a\\\"b\");\r\n"
            "var text; text = doc_window.eval(\"var text;x\\r\\ny;text;\" );");
}

}  // namespace
}  // namespace automation
