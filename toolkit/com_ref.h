// Owning references to COM objects and a COM apartment for a scope.
// Header only, so the engine DLL and the tools share it without linking.
#pragma once
#include <objbase.h>

namespace toolkit {

template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// Joins the multithreaded apartment for the scope; leaves it only when the
// join succeeded (a thread already in another model stays as it was).
class MultithreadedApartment {
 public:
  MultithreadedApartment() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  MultithreadedApartment(const MultithreadedApartment&) = delete;
  MultithreadedApartment& operator=(const MultithreadedApartment&) = delete;
  ~MultithreadedApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

}  // namespace toolkit
