// The program's one PageAutomation: it holds the thread's COM apartment for
// its life (created at start right after the browser facade, destroyed at
// exit) and drives the page through the given host.
#pragma once
#include "automation/com_apartment.h"
#include "automation/page_automation.h"

namespace automation {

class ProgramPageAutomation : public PageAutomation {
 public:
  explicit ProgramPageAutomation(PageScriptHost& host) : PageAutomation(host) {}

 private:
  ComApartment com_;
};

}  // namespace automation
