// Copy, cut and paste of node.dll's views against a real Chromium and the
// real Windows clipboard (under Wine, the X selection): what the view copies
// another program reads with the plain clipboard calls, and what another
// program put there is what the view pastes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/node_api.h"
#include "engine/support/text_utf.h"
#include "engine/tests/engine_calls.h"
#include "tests/support/plain_clipboard.h"

namespace {

using engine_tests::Eval;

// Another program's side of the clipboard.
std::wstring ReadClipboard() { return testing_support::PlainClipboardText(); }
bool WriteClipboard(const std::wstring& text) { return testing_support::PlaceOnPlainClipboard(text + L'\0'); }

// The ways a view is told to copy, cut or paste: the export, or the keys
// the user presses in it (the modifier held in this thread's key state,
// where the engine reads it).
enum class Way { kExport, kControlKey, kInsertKeys };
enum class Command { kCopy, kCut, kPaste };

void PressChord(wkeWebView view, unsigned modifier, unsigned key) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[modifier] = 0x80;
  SetKeyboardState(state);
  wkeFireKeyDownEvent(view, modifier, 0, 0);
  wkeFireKeyDownEvent(view, key, 0, 0);
  wkeFireKeyUpEvent(view, key, 0, 0);
  state[modifier] = 0;
  SetKeyboardState(state);
  wkeFireKeyUpEvent(view, modifier, 0, 0);
}

void Perform(wkeWebView view, Command command, Way way) {
  if (way == Way::kExport) {
    if (command == Command::kCopy) wkeEditorCopy(view);
    if (command == Command::kCut) wkeEditorCut(view);
    if (command == Command::kPaste) wkeEditorPaste(view);
    return;
  }
  if (way == Way::kControlKey) {
    const unsigned letter = command == Command::kCopy ? 'C' : command == Command::kCut ? 'X' : 'V';
    PressChord(view, VK_CONTROL, letter);
    return;
  }
  // Control+Insert copies, Shift+Delete cuts, Shift+Insert pastes.
  if (command == Command::kCopy) PressChord(view, VK_CONTROL, VK_INSERT);
  if (command == Command::kCut) PressChord(view, VK_SHIFT, VK_DELETE);
  if (command == Command::kPaste) PressChord(view, VK_SHIFT, VK_INSERT);
}

const wchar_t kPage[] =
    L"<title>clip</title><p id=p>Hello \x4E2D\x6587</p>"
    L"<textarea id=t>line one\nline two</textarea><input id=i value='input text'>"
    L"<script>function pick(id, from, to) { var e = document.getElementById(id); e.focus();"
    L" e.setSelectionRange(from, to); return 1 }"
    L"function pickText(id) { document.activeElement.blur(); var r = document.createRange();"
    L" r.selectNodeContents(document.getElementById(id)); var s = getSelection(); s.removeAllRanges();"
    L" s.addRange(r); return 1 }</script>";

class ClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wkeInitialize(); }
  static void TearDownTestSuite() { wkeFinalize(); }

  void SetUp() override {
    ASSERT_TRUE(wkeIsInitialize() & 0xFF) << "the engine did not start";
    view = wkeCreateWebView();
    ASSERT_NE(view, 0u);
    wkeResize(view, 600, 300);
    wkeLoadHTMLW(view, kPage);
    ASSERT_EQ(Eval(view, L"return document.title"), "clip");
    wkeSetFocus(view);
  }
  void TearDown() override { wkeDestroyWebView(view); }

  wkeWebView view = 0;
};

TEST_F(ClipboardTest, CopiedAndCutTextReachesOtherPrograms) {
  const struct {
    const char* what;
    const wchar_t* select;
    Command command;
    Way way;
    std::wstring copied;  // what another program then reads
    const wchar_t* left;  // the page's text afterwards, where it was
    std::string leftText;
  } cases[] = {
      {"page text, export", L"pickText('p')", Command::kCopy, Way::kExport, L"Hello \x4E2D\x6587",
       L"document.getElementById('p').textContent", u8"Hello 中文"},
      {"input, Control+C", L"pick('i', 0, 5)", Command::kCopy, Way::kControlKey, L"input",
       L"document.getElementById('i').value", "input text"},
      {"textarea lines, Control+Insert", L"pick('t', 0, 17)", Command::kCopy, Way::kInsertKeys, L"line one\r\nline two",
       L"document.getElementById('t').value", "line one\nline two"},
      {"input, export cut", L"pick('i', 0, 6)", Command::kCut, Way::kExport, L"input ",
       L"document.getElementById('i').value", "text"},
      {"textarea, Control+X", L"pick('t', 5, 9)", Command::kCut, Way::kControlKey, L"one\r\n",
       L"document.getElementById('t').value", "line line two"},
      {"input, Shift+Delete", L"pick('i', 6, 10)", Command::kCut, Way::kInsertKeys, L"text",
       L"document.getElementById('i').value", "input "},
      // Text that cannot be edited is not cut, nor taken to the clipboard.
      {"page text, cut", L"pickText('p')", Command::kCut, Way::kExport, L"untouched",
       L"document.getElementById('p').textContent", u8"Hello 中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wkeLoadHTMLW(view, kPage);
    ASSERT_EQ(Eval(view, std::wstring(L"return ") + c.select), "1");
    ASSERT_TRUE(WriteClipboard(L"untouched"));
    Perform(view, c.command, c.way);
    EXPECT_EQ(ReadClipboard(), c.copied);
    EXPECT_EQ(Eval(view, std::wstring(L"return ") + c.left), c.leftText);
  }
}

TEST_F(ClipboardTest, TextFromOtherProgramsIsPastedIntoTheFocusedField) {
  const struct {
    const char* what;
    const wchar_t* select;
    Way way;
    std::wstring placed;  // by another program
    const wchar_t* field;
    std::string after;
  } cases[] = {
      {"input, export", L"pick('i', 0, 5)", Way::kExport, L"\x4E2D\x6587", L"i", u8"中文 text"},
      {"textarea lines, Control+V", L"pick('t', 17, 17)", Way::kControlKey, L"\r\nthree\r\nfour", L"t",
       "line one\nline two\nthree\nfour"},
      {"input, Shift+Insert", L"pick('i', 10, 10)", Way::kInsertKeys, L"!", L"i", "input text!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wkeLoadHTMLW(view, kPage);
    ASSERT_EQ(Eval(view, std::wstring(L"return ") + c.select), "1");
    ASSERT_TRUE(WriteClipboard(c.placed));
    Perform(view, Command::kPaste, c.way);
    EXPECT_EQ(Eval(view, std::wstring(L"return document.getElementById('") + c.field + L"').value"), c.after);
    EXPECT_EQ(ReadClipboard(), c.placed) << "pasting changed the clipboard";
  }
}

}  // namespace
