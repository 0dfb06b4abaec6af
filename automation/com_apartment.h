// The thread's COM apartment for the life of an object. Released only when
// this object's initialisation counted, so a thread already in another
// apartment model is not released one time too many.
#pragma once

namespace automation {

class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool Entered() const { return entered_; }

 private:
  bool entered_ = false;
};

}  // namespace automation
