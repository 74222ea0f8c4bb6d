#include "providers/windows/hardware/gpu/dxcore_adapters.h"

#include <gtest/gtest.h>

#include <cstring>

#include "providers/windows/hardware/gpu/adapter_location.h"
#include "tests/providers/windows/hardware/gpu/stand_in_library.h"

namespace zorv::providers {
namespace {

using enum tests::StandInControls::Trouble;

class DxCore : public testing::Test {
 protected:
  // Runs after each test body, so an object left unreleased on a failure path is noticed as well.
  ~DxCore() override { EXPECT_EQ(library_.liveObjects, 0); }

  tests::StandInControls& library_ = tests::LoadStandIn(L"dxcore.dll");
};

TEST_F(DxCore, DescribesTheHardwareAdapters) {
  const auto adapters = EnumerateDxCoreAdapters();
  ASSERT_EQ(adapters.size(), 2U);
  const DxCoreAdapterInfo& gpu = adapters[0];
  EXPECT_EQ(gpu.name, "Green GPU");
  EXPECT_EQ(gpu.key, "luid:00000002-0000d1f3|ven-000010de-dev-00002684-subven-00002222-subsys-00001111-rev-000000a1");
  EXPECT_TRUE(gpu.detachable && !gpu.integrated);
  EXPECT_EQ(gpu.dedicatedMemoryBytes, 8ULL << 30);
  EXPECT_EQ(gpu.sharedMemoryBytes, 16ULL << 30);
  EXPECT_EQ(gpu.localResidentBytes.value, 3000U);
  EXPECT_EQ(gpu.nonLocalResidentBytes.value, 30U);
  EXPECT_EQ(gpu.temperatureC.value, 60.5);
  EXPECT_EQ(gpu.engineClocks.currentHz.value, 202U);
  EXPECT_EQ(gpu.engineClocks.maximumHz.value, 899U);
  EXPECT_EQ(gpu.memoryClocks.currentHz.value, 100U);
  EXPECT_EQ(gpu.memoryClocks.maximumHz.value, 140U);

  const DxCoreAdapterInfo& npu = adapters[1];
  EXPECT_EQ(npu.kind, core::DeviceKind::kNpu);
  EXPECT_EQ(npu.name, "NPU");
  // The NPU's key starts from its hardware ids, the GPU's from its LUID.
  EXPECT_TRUE(npu.key.starts_with("hardware:ven-00008086-dev-00007d1d-subven-0000aaaa-subsys-0000bbbb-rev-00000004|"));
  EXPECT_FALSE(npu.temperatureC.supported);
  EXPECT_EQ(DescribeGpuTelemetryCapability(adapters).availability, core::Availability::kAvailable);
  // The same NPU alone makes the capability limited; it takes the GPU beside it to make it
  // available.
  EXPECT_EQ(DescribeGpuTelemetryCapability({&npu, 1}).availability, core::Availability::kLimited);
}

TEST_F(DxCore, OneBadPhysicalAdapterSpoilsTheWholeValue) {
  for (const auto trouble : {kValuesFail, kOddValues}) {
    library_.trouble = trouble;
    // A copy, because the enumerated list is a temporary that ends with this statement.
    const DxCoreAdapterInfo gpu = EnumerateDxCoreAdapters().at(0);
    // Supported without a value means that the adapter offers the reading but this attempt failed,
    // which differs from the NPU's unsupported temperature.
    EXPECT_TRUE(gpu.localResidentBytes.supported && !gpu.localResidentBytes.value);
    EXPECT_TRUE(gpu.temperatureC.supported && !gpu.temperatureC.value);
    EXPECT_TRUE(gpu.engineClocks.currentHz.supported && !gpu.engineClocks.currentHz.value);
  }
}

TEST_F(DxCore, AnOldRuntimeListsEachGpuOnceAndABrokenOneNone) {
  library_.trouble = kOldRuntime;
  EXPECT_EQ(EnumerateDxCoreAdapters().size(), 1U);
  library_.trouble = kInitFails;
  EXPECT_TRUE(EnumerateDxCoreAdapters().empty());
}

// By offset, so that a wrong layout in the product shows.
template <typename T>
T& Field(const void* record, int offset) {
  // The fakes receive some requests as const but must fill in the records behind them, hence the
  // cast.
  return *reinterpret_cast<T*>(static_cast<char*>(const_cast<void*>(record)) + offset);
}

// Answers for an adapter made of two physical ones, with the type at offset 4 and the data pointer
// at offset 8. Types without an answer here succeed and leave the data as it was.
std::int32_t QueryTwoPhysicalAdapters(const platform::d3dkmt::QueryAdapterInfo* request) {
  void* data = Field<void*>(request, 8);
  const auto type = Field<std::uint32_t>(request, 4);
  if (type == 6) Field<std::array<std::uint32_t, 3>>(data, 0) = {0x1A, 2, 3};
  if (type == 30) Field<std::uint32_t>(data, 0) = 2;
  if (type != 41 || Field<std::uint32_t>(data, 4) != 1) return 0;
  const std::wstring path = Field<std::uint32_t>(data, 0) == 0 ? LR"(\REGISTRY\Enum\PCI\VEN_B\1\Device Parameters)"
                                                               : LR"(\REGISTRY\Enum\PCI\VEN_A\2)";
  *Field<std::uint32_t*>(data, 16) = path.size() + 1;
  // The length, counting the terminator, is already stored when this fails, so a caller without a
  // buffer learns the size it needs and asks again.
  if (!Field<wchar_t*>(data, 8)) return -1;
  std::memcpy(Field<wchar_t*>(data, 8), path.c_str(), (path.size() + 1) * 2);
  return 0;
}

TEST(AdapterLocation, CombinesThePhysicalAdapters) {
  // Static because a lambda can become a plain function pointer only if it captures nothing.
  static std::uint32_t closed;
  const platform::d3dkmt::Functions functions = {[](auto* request) {
                                                   // Only this LUID gets handle 42; any other gets 0.
                                                   Field<std::uint32_t>(request, 8) =
                                                       Field<std::uint64_t>(request, 0) == 0x200000001 ? 42 : 0;
                                                   return 0;
                                                 },
                                                 QueryTwoPhysicalAdapters,
                                                 [](auto* request) {
                                                   closed = Field<std::uint32_t>(request, 0);
                                                   return 0;
                                                 }};
  const AdapterPciLocation location = ReadAdapterPciLocation(0x200000001, functions);
  EXPECT_EQ(location.pciLocation, "pci:001a:02:03");
  EXPECT_EQ(location.busLocation, "1a:02.3");
  // The paths are normalised and sorted, so VEN_A comes first although it belongs to the second
  // physical adapter. The instance id below follows the first one, keeps its letter case and loses
  // the trailing subkey.
  EXPECT_EQ(location.pnpPaths, R"(pci\ven_a\2;pci\ven_b\1\device parameters)");
  EXPECT_EQ(location.deviceInstanceId, R"(PCI\VEN_B\1)");
  // The handle that was opened must be the one closed.
  EXPECT_EQ(closed, 42U);
  EXPECT_EQ(ReadAdapterPciLocation(7, functions).busLocation, "");
  EXPECT_EQ(ReadAdapterDriverText(location.deviceInstanceId), "");
}

}  // namespace
}  // namespace zorv::providers
