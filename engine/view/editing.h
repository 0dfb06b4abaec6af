// Editing commands of a view. The browser's own (select all, delete, undo)
// run in the page; copy, cut and paste go through the Windows clipboard
// instead of the headless browser's clipboard, which no other program sees:
// the selected text is read from the page and placed on the clipboard, and
// the clipboard's text is inserted as typed text.
#pragma once
#include "engine/view/input_keys.h"

namespace engine {

class View;

// A command of the browser's editor ("selectAll", "delete", "undo", ...).
void RunEditingCommand(View& view, const char* command);

// Copy puts the selected text (of the focused field, else of the page,
// looking into same-origin frames) on the clipboard, with Windows line ends;
// nothing selected leaves the clipboard alone. Cut does so for text that can
// be edited and then deletes it, through the page's own cut. Paste inserts
// the clipboard's text into what has the focus, with the page's line ends.
void RunClipboardCommand(View& view, ClipboardCommand command);

}  // namespace engine
