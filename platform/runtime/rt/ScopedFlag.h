// A flag set for a scope: the constructor sets it, the destructor gives it back
// the value it had, on every way out of the scope, an exception's included (on
// the model of LLVM's SaveAndRestore).
//
//   rt::ScopedFlag filling(filling_);        // filling_ true until the scope ends
//   rt::ScopedFlag quiet(announce_, false);  // or any other value
#pragma once

namespace rt {

class [[nodiscard]] ScopedFlag {
  public:
    explicit ScopedFlag(bool& flag, bool value = true) : flag_(flag), old_(flag) { flag_ = value; }
    ~ScopedFlag() { flag_ = old_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

  private:
    bool& flag_;
    bool old_;
};

}  // namespace rt
