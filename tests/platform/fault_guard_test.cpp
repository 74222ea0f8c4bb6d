/*
 * Runs callbacks through a latch: a hardware fault becomes a false result and bars later calls,
 * while a C++ exception passes through and leaves the latch unfaulted. A fault is described by
 * module and offset, or by its bare address when no module holds it.
 */
#include "platform/fault_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zorv::platform {
namespace {

// The pointer itself is volatile, so the compiler must load it at run time and cannot reason from
// the null to remove the write.
int* volatile nowhere = nullptr;

TEST(FaultLatch, ContainsAnAccessViolationAndNeverCallsAgain) {
  FaultLatch latch;
  int calls = 0;
  EXPECT_TRUE(latch.Run([&] { ++calls; }));
  EXPECT_FALSE(latch.Run([] { *nowhere = 1; }));
  EXPECT_FALSE(latch.Run([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  const std::string description = DescribeVendorFault(latch.Fault());
  EXPECT_TRUE(description.starts_with("exception 0xC0000005 at platform_tests.exe+0x")) << description;
}

TEST(FaultLatch, LetsAnExceptionOfTheLanguagePass) {
  FaultLatch latch;
  EXPECT_THROW(latch.Run([] { throw std::runtime_error("ours"); }), std::runtime_error);
  EXPECT_FALSE(latch.Faulted());
}

TEST(VendorFault, OutsideAnyModuleIsABareAddress) {
  EXPECT_EQ(DescribeVendorFault({EXCEPTION_ILLEGAL_INSTRUCTION, 0x10}), "exception 0xC000001D at 0x10");
}

}  // namespace
}  // namespace zorv::platform
