#include "engine/view/editing.h"

#include "base/clipboard_text.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/view/view.h"

namespace engine {

namespace {

// The selection of the focused text field or, failing that, of the focused
// frame's document (same-origin frames are entered through their element),
// and whether it may be edited. A password field gives nothing.
constexpr const char* kSelectionScript = R"((() => {
  let doc = document, el = doc.activeElement;
  while (el && (el.tagName === 'IFRAME' || el.tagName === 'FRAME')) {
    let inner = null;
    try { inner = el.contentDocument; } catch (e) {}
    if (!inner) break;
    doc = inner;
    el = doc.activeElement;
  }
  if (el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') && typeof el.selectionStart === 'number') {
    if (el.type === 'password') return {text: '', editable: false};
    return {text: el.value.substring(el.selectionStart, el.selectionEnd), editable: !el.readOnly && !el.disabled};
  }
  const selection = doc.getSelection();
  const node = selection && selection.anchorNode;
  const host = node && (node.nodeType === 1 ? node : node.parentElement);
  return {text: selection ? selection.toString() : '',
          editable: doc.designMode === 'on' || !!(host && host.isContentEditable)};
})())";

struct Selected {
  std::string text;  // UTF-8
  bool editable = false;
};

Selected ReadSelection(View& view) {
  const CdpResult answer =
      view.Call(cdp::kRuntimeEvaluate, {{"expression", kSelectionScript}, {"returnByValue", true}});
  Selected selected;
  if (!answer.ok) return selected;
  const Json& value = answer.value.value("result", Json::object()).value("value", Json::object());
  if (!value.is_object()) return selected;
  selected.text = value.value("text", std::string());
  selected.editable = value.value("editable", false);
  return selected;
}

}  // namespace

void RunEditingCommand(View& view, const char* command) {
  view.CallIgnoringAnswer(cdp::kInputDispatchKeyEvent, {{"type", "rawKeyDown"}, {"commands", Json::array({command})}});
  view.CallIgnoringAnswer(cdp::kInputDispatchKeyEvent, {{"type", "keyUp"}});
}

void RunClipboardCommand(View& view, ClipboardCommand command) {
  if (command == ClipboardCommand::kPaste) {
    const std::wstring text = base::ClipboardText();
    if (!text.empty()) view.CallIgnoringAnswer(cdp::kInputInsertText, {{"text", WithPageLineEnds(WideToUtf8(text))}});
    return;
  }
  if (command != ClipboardCommand::kCopy && command != ClipboardCommand::kCut) return;
  const Selected selected = ReadSelection(view);
  if (selected.text.empty() || (command == ClipboardCommand::kCut && !selected.editable)) return;
  if (!base::PutClipboardText(Utf8ToWide(WithWindowsLineEnds(selected.text)))) return;
  // The page's cut fires its cut event and keeps its undo; what it puts on
  // the browser's own clipboard is never read.
  if (command == ClipboardCommand::kCut) RunEditingCommand(view, "cut");
}

}  // namespace engine
