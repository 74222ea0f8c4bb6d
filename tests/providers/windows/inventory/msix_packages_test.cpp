#include "providers/windows/inventory/msix_packages.h"

#include <gtest/gtest.h>
#include <winstring.h>

namespace zorv::providers {
namespace {

namespace abi = platform::abi;

// One object plays every role: the manager, the list, and whichever package the list has reached. The second package
// holds resources, and the fourth cannot be read.
class FakePackages final : public abi::IPackageManager,
                           abi::IPackageIterable,
                           abi::IPackageIterator,
                           abi::IPackage,
                           abi::IPackage2,
                           abi::IPackage3,
                           abi::IPackageId {
 public:
  explicit FakePackages(int count) : count_(count) {}

 private:
  template <typename T, typename Value>
  static HRESULT Give(T* out, Value value) {
    *out = value;
    return S_OK;
  }
  HRESULT GiveText(HSTRING* out, std::wstring text) const {
    text += std::to_wstring(index_);
    return WindowsCreateString(text.c_str(), text.size(), out);
  }

  HRESULT QueryInterface(REFIID id, void** out) override {
    if (id == abi::IPackage2::kId) return Give(out, static_cast<abi::IPackage2*>(this));
    return id == abi::IPackage3::kId ? Give(out, static_cast<abi::IPackage3*>(this)) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
  HRESULT GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
  void Slot6() override {}
  void Slot7() override {}
  void Slot8() override {}
  void Slot9() override {}
  void Slot10() override {}
  void Slot11() override {}

  HRESULT FindPackagesForUser(HSTRING, abi::IPackageIterable** out) override {
    return Give(out, static_cast<abi::IPackageIterable*>(this));
  }
  HRESULT First(abi::IPackageIterator** out) override { return Give(out, static_cast<abi::IPackageIterator*>(this)); }
  HRESULT Current(abi::IPackage** out) override { return Give(out, static_cast<abi::IPackage*>(this)); }
  HRESULT Id(abi::IPackageId** out) override { return Give(out, static_cast<abi::IPackageId*>(this)); }
  HRESULT HasCurrent(bool* out) override { return Give(out, index_ < count_); }
  HRESULT MoveNext(bool* out) override { return Give(out, ++index_ < count_); }
  HRESULT IsResourcePackage(bool* out) override { return Give(out, index_ == 1); }
  HRESULT InstalledDate(std::int64_t* out) override { return index_ == 3 ? E_ACCESSDENIED : Give(out, 0); }
  HRESULT Version(abi::PackageVersion* out) override { return Give(out, abi::PackageVersion{1, 2, 3, 4}); }
  HRESULT Name(HSTRING* out) override { return GiveText(out, L"name"); }
  HRESULT FullName(HSTRING* out) override { return GiveText(out, L"full"); }
  HRESULT FamilyName(HSTRING* out) override { return GiveText(out, L"family"); }
  HRESULT Publisher(HSTRING* out) override { return GiveText(out, L"CN="); }
  HRESULT DisplayName(HSTRING* out) override { return GiveText(out, L"App "); }
  HRESULT PublisherDisplayName(HSTRING* out) override { return GiveText(out, L"Maker "); }

  int count_, index_ = 0;
};

TEST(MsixPackagesTest, SkipsResourcesAndKeepsWhatCameBeforeAFailure) {
  for (const auto [count, status] : {std::pair{3, CensusStatus::kComplete}, {5, CensusStatus::kPartial}}) {
    FakePackages packages(count);
    InstalledAppCensus census({});
    ReadMsixPackages(packages, census, {{"family2", 9}}, {});
    const InstalledAppsCollection result = std::move(census).Finish();
    EXPECT_EQ(result.status, status) << result.message;
    ASSERT_EQ(result.apps.size(), 2U);
    EXPECT_EQ(result.apps[1].identityText, "full2");
    EXPECT_EQ(result.apps[1].displayName, "App 2");
    EXPECT_EQ(result.apps[1].publisher.value, "Maker 2");
    EXPECT_EQ(result.apps[1].installExtraReading.value, 9U);
  }
}

}  // namespace
}  // namespace zorv::providers
