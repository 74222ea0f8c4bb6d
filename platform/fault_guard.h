// Calls into a vendor's library that must not take the program down with them. Usable from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zorv::platform {

struct VendorFault {
  std::uint32_t code = 0;  // 0 when nothing faulted
  std::uint64_t address = 0;
};

// Runs `call(context)` and contains the hardware faults that it raises. Stack overflows, breakpoints and C++
// exceptions pass on.
VendorFault CallWithFaultGuard(void (*call)(void*), void* context);

// "exception 0xC0000005 at vendor.dll+0x1A2B", or with the bare address when no module holds it.
std::string DescribeVendorFault(const VendorFault& fault);

// After one fault a library's state is unknown, so it is never called again.
class FaultLatch {
 public:
  // False when `call` faulted, or was not run because an earlier one had. It should hold nothing to destroy.
  template <typename Call>
  bool Run(Call call) {
    if (Faulted()) return false;
    const VendorFault fault = CallWithFaultGuard([](void* context) { (*static_cast<Call*>(context))(); }, &call);
    if (fault.code == 0) return true;
    address_ = fault.address;
    code_ = fault.code;
    return false;
  }

  bool Faulted() const { return code_ != 0; }
  std::uint32_t ExceptionCode() const { return code_; }
  VendorFault Fault() const { return {code_, address_}; }

 private:
  std::atomic<std::uint32_t> code_ = 0;
  std::atomic<std::uint64_t> address_ = 0;
};

}  // namespace zorv::platform
