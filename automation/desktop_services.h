// The two desktop services page automation uses on Windows: where the
// cursor is, in client coordinates of the window under it (the element probe
// asks for the element there), and handling the thread's pending window
// messages between the events of a drag.
#pragma once
#include "automation/answer_reading.h"

namespace automation {

PagePoint CursorPointInWindowUnderIt();
void ProcessPendingMessages();

}  // namespace automation
