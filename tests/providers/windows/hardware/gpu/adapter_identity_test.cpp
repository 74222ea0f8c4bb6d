/*
 * Checks that different spellings of a device path become one text, and that adapters sharing a
 * location still get distinct keys. Both work on literal input, without any real adapter.
 */
#include "providers/windows/hardware/gpu/adapter_identity.h"

#include <gtest/gtest.h>

namespace zorv::providers {
namespace {

TEST(AdapterIdentity, AllPathsOfADeviceNormaliseAlike) {
  for (const char* path : {R"(\\?\PCI#VEN_1&DEV_2#4&5#{5b45201d})", R"(\REGISTRY\MACHINE\Enum\PCI\VEN_1&DEV_2\4&5\)",
                           " pci//ven_1&dev_2/4&5\r\n"}) {
    EXPECT_EQ(NormalizeDevicePath(path), R"(pci\ven_1&dev_2\4&5)") << path;
  }
  // A key path without the final instance part names no device, so the result is empty.
  EXPECT_EQ(DeviceInstanceIdOfKeyPath(R"(\Enum\PCI\VEN_1)"), "");
}

TEST(AdapterIdentity, TwinsGetKeysOfTheirOwn) {
  const AdapterPciLocation slot{.pciLocation = "pci:0001:00:00"};
  constexpr auto kNpu = core::DeviceKind::kNpu;
  // The first three share one slot. The one of default kind keeps the plain key although it comes
  // last; the others add their LUID or, where that is zero, a running number.
  DxCoreAdapterInfo adapters[] = {{.kind = kNpu, .location = slot, .luid = 0x100000002},
                                  {.kind = kNpu, .location = slot},
                                  {.location = slot, .luid = 3},
                                  {.location = {R"(pci\ven_1\2)", "pci:0001:00:00"}}};
  AssignGpuIdentityKeys(adapters);
  EXPECT_EQ(adapters[2].key, "pci:0001:00:00|ven-00000000-dev-00000000-subven-00000000-subsys-00000000-rev-00000000");
  EXPECT_EQ(adapters[0].key, adapters[2].key + "|luid:00000001-00000002");
  EXPECT_EQ(adapters[1].key, adapters[2].key + "|duplicate:1");
  // A device path takes precedence over the PCI slot for the key.
  EXPECT_TRUE(adapters[3].key.starts_with("pnp:pci-ven-1-2-"));
}

}  // namespace
}  // namespace zorv::providers
