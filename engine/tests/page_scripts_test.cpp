/*
 * Checks the scripts put into a page as text, without running them: that each names the bindings
 * it reports through, that it parses, and that the script files themselves spell no binding name.
 * The names are therefore passed in when a script is put together.
 */
#include "engine/view/page_scripts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/view/page_events.h"
#include "engine/view/page_scripts_js.h"

namespace engine {
namespace {

struct Script {
  const char* name;
  std::string text;
  std::vector<const char*> bindings;
};

std::vector<Script> Scripts() {
  return {{"page watch", PageWatchScript(), {binding::kTitle, binding::kHover, binding::kMedia}},
          {"caret watch", CaretWatchScript(), {binding::kCaret}},
          {"caret watch again", CaretWatchScript(true), {binding::kCaret}},
          {"cursor watch", CursorWatchScript(), {binding::kCursor}}};
}

// The name is looked for with its quotes, so it must appear as a string argument.
TEST(PageScripts, EachIsCalledWithTheNamesOfItsBindings) {
  for (const Script& script : Scripts())
    for (const char* name : script.bindings)
      EXPECT_NE(script.text.find('"' + std::string(name) + '"'), std::string::npos) << script.name << " " << name;
}

#ifndef _WIN32
// node's parser judges each script as sent, as the browser would parse it
// (node is a program of the native build's host, not of Windows).
TEST(PageScripts, EachIsValidScript) {
  const std::string path = ::testing::TempDir() + "page_script.js";
  for (const Script& script : Scripts()) {
    // The unnamed stream closes at the end of this statement, so the file is complete before node
    // reads it; --check parses without running.
    std::ofstream(path, std::ios::binary) << script.text;
    EXPECT_EQ(std::system(("node --check " + path).c_str()), 0) << script.name << ":\n" << script.text;
  }
  std::remove(path.c_str());
}
#endif

// Whether `text` holds `name` as a whole word (__keloCaret, not __keloCaretWatch).
bool NamesWord(const std::string& text, const std::string& name) {
  // A longer name does not end the search, as the whole word may follow later. The end of the text
  // counts as a space.
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const char next = at + name.size() < text.size() ? text[at + name.size()] : ' ';
    if (!std::isalnum(static_cast<unsigned char>(next)) && next != '_') return true;
  }
  return false;
}

TEST(PageScripts, TheFilesNameNoBindingOfTheirOwn) {
  for (const char* file : {kPageWatchJs, kCaretWatchJs, kCursorWatchJs})
    for (const char* name : {binding::kTitle, binding::kHover, binding::kMedia, binding::kCaret, binding::kCursor})
      EXPECT_FALSE(NamesWord(file, name)) << name << " in:\n" << file;
  // These two show that the helper tells "(" from "W" after the name, so the checks above can
  // fail.
  EXPECT_TRUE(NamesWord("try{__keloCaret(c)}", binding::kCaret));
  EXPECT_FALSE(NamesWord("window.__keloCaretWatch=1", binding::kCaret));
}

}  // namespace
}  // namespace engine
