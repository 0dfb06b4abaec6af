#include "automation/com_apartment.h"

#include <objbase.h>

namespace automation {

ComApartment::ComApartment() {
  // S_FALSE (already initialised on this thread) counts too and needs its release.
  entered_ = SUCCEEDED(CoInitialize(nullptr));
}

ComApartment::~ComApartment() {
  if (entered_) CoUninitialize();
}

}  // namespace automation
