// The Windows Runtime's package manager, which the toolchain does not declare. A method named for its slot is never
// called, and only keeps the others in their places.
#pragma once

#include <windows.h>

#include <inspectable.h>

#include <cstdint>

namespace zorv::platform::abi {

inline constexpr wchar_t kPackageManagerClass[] = L"Windows.Management.Deployment.PackageManager";

struct PackageVersion {
  std::uint16_t major, minor, build, revision;
};
static_assert(sizeof(PackageVersion) == 8);

// IInspectable takes slots 0 to 5, so Name is slot 6 and FamilyName slot 13. A string returned
// through an HSTRING belongs to the caller, who must delete it.
struct IPackageId : IInspectable {
  virtual HRESULT Name(HSTRING* name) = 0;
  virtual HRESULT Version(PackageVersion* version) = 0;
  virtual void Slot8() = 0;
  virtual void Slot9() = 0;
  virtual HRESULT Publisher(HSTRING* publisher) = 0;
  virtual void Slot11() = 0;
  virtual HRESULT FullName(HSTRING* name) = 0;
  virtual HRESULT FamilyName(HSTRING* name) = 0;
};

struct IPackage : IInspectable {
  virtual HRESULT Id(IPackageId** id) = 0;
};

// A separate interface of the same package object, reached by QueryInterface with kId and holding
// its own reference. IPackage3 works alike.
struct IPackage2 : IInspectable {
  static constexpr GUID kId = {0xa6612fb6, 0x7688, 0x4ace, {0x95, 0xfb, 0x35, 0x95, 0x38, 0xe7, 0xaa, 0x01}};

  virtual HRESULT DisplayName(HSTRING* name) = 0;
  virtual HRESULT PublisherDisplayName(HSTRING* name) = 0;
  virtual void Slot8() = 0;
  virtual void Slot9() = 0;
  virtual HRESULT IsResourcePackage(bool* is_resource) = 0;
};

struct IPackage3 : IInspectable {
  static constexpr GUID kId = {0x5f738b61, 0xf86a, 0x4917, {0x93, 0xd1, 0xf1, 0xee, 0x9d, 0x3b, 0x35, 0xd9}};

  virtual void Slot6() = 0;
  // Counts units of 100 ns since the start of 1601, as a FILETIME does.
  virtual HRESULT InstalledDate(std::int64_t* file_time) = 0;
};

// Starts on the first element, not before it: test HasCurrent, read Current, then MoveNext. For an
// empty collection HasCurrent is false at once.
struct IPackageIterator : IInspectable {
  virtual HRESULT Current(IPackage** package) = 0;
  virtual HRESULT HasCurrent(bool* has_current) = 0;
  virtual HRESULT MoveNext(bool* has_current) = 0;
};

struct IPackageIterable : IInspectable {
  virtual HRESULT First(IPackageIterator** iterator) = 0;
};

// The six placeholders fill slots 6 to 11, so FindPackagesForUser is slot 12; dropping one would
// call a different method with these arguments.
struct IPackageManager : IInspectable {
  static constexpr GUID kId = {0x9a7d4b65, 0x5e8f, 0x4fc7, {0xa2, 0xe5, 0x7f, 0x69, 0x25, 0xcb, 0x8b, 0x53}};

  virtual void Slot6() = 0;
  virtual void Slot7() = 0;
  virtual void Slot8() = 0;
  virtual void Slot9() = 0;
  virtual void Slot10() = 0;
  virtual void Slot11() = 0;
  virtual HRESULT FindPackagesForUser(HSTRING user_security_id, IPackageIterable** packages) = 0;
};

}  // namespace zorv::platform::abi
