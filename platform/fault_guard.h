// Calls into a vendor's library that must not take the program down with them. Usable from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace zorv::platform {

// Runs `call(context)` and returns 0, or the code of the structured exception that ended it.
std::uint32_t CallGuarded(void (*call)(void*), void* context);

// After one fault a library's state is unknown, so it is never called again.
class FaultLatch {
 public:
  // False when `call` faulted, or was not run because an earlier one had. It should hold nothing to destroy.
  template <typename Call>
  bool Run(Call call) {
    if (Faulted()) return false;
    const std::uint32_t code = CallGuarded([](void* context) { (*static_cast<Call*>(context))(); }, &call);
    if (code != 0) code_ = code;
    return code == 0;
  }

  bool Faulted() const { return code_ != 0; }
  std::uint32_t ExceptionCode() const { return code_; }

 private:
  std::atomic<std::uint32_t> code_ = 0;
};

}  // namespace zorv::platform
