/*
 * Enumerates the current user's packages through the Windows Runtime package manager and hands
 * each one to the census. One overload activates the manager, the other walks its packages. Failed
 * calls are turned into exceptions by Check and caught in NoteFailure, which leaves a note, so a
 * failure ends the enumeration but keeps the packages already added.
 */
#include "providers/windows/inventory/msix_packages.h"

#include <roapi.h>
#include <winstring.h>

#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "core/model/printf.h"
#include "platform/owned.h"
#include "platform/utf.h"

namespace zorv::providers {
namespace {

namespace abi = platform::abi;
using platform::ComPtr;
using OwnedString = platform::Owned<HSTRING, WindowsDeleteString>;

std::string ErrorText(HRESULT error) {
  platform::OwnedLocal<wchar_t*> text;
  // With ALLOCATE_BUFFER the function writes the address of a buffer of its own into text, which
  // is why a pointer to the pointer is passed under a cast.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
  std::string message = text ? platform::ToUtf8(text.Get()) : "";
  // System messages end in a line break, which would split the note. An error without a message is
  // shown as a number, such as 0x80070005.
  message.resize(message.find_last_not_of(" \r\n") + 1);
  return message.empty() ? core::Printf("0x%08lX", error) : message;
}

// Any of a dozen calls for each package can fail, and all with the same consequence. Nothing leaves this file.
void Check(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error(ErrorText(result));
}

// The walk over the packages has its own guard inside that of the activation, so one failure is
// noted once.
template <typename Work>
void NoteFailure(InstalledAppCensus& census, Work work) {
  try {
    work();
  } catch (const std::exception& error) {
    census.AddNote(std::string("MSIX package enumeration failed: ") + error.what());
  }
}

// An interface the object does not offer counts as a failure like any other and ends the
// enumeration.
template <typename Interface>
ComPtr<Interface> Query(IUnknown& object) {
  ComPtr<Interface> result;
  Check(object.QueryInterface(Interface::kId, reinterpret_cast<void**>(result.GetAddressOf())));
  return result;
}

// Taking the getter as a member pointer lets one function read the string properties of different
// interfaces.
template <typename Interface>
std::string Text(const ComPtr<Interface>& object, HRESULT (Interface::*property)(HSTRING*)) {
  OwnedString text;
  Check((object.Get()->*property)(text.Put()));
  UINT32 length = 0;
  // An empty HSTRING is a null handle, for which this call returns an empty text and length 0. No
  // null test is needed.
  const wchar_t* characters = WindowsGetStringRawBuffer(text.Get(), &length);
  return platform::ToUtf8(std::wstring_view(characters, length));
}

// Nothing for a resource package, which is only a language or a scale of another.
std::optional<PackageEntry> ReadPackage(abi::IPackage& package) {
  const auto names = Query<abi::IPackage2>(package);
  bool is_resource = false;
  // Asked first, so that a resource package costs none of the calls below.
  Check(names->IsResourcePackage(&is_resource));
  if (is_resource) return std::nullopt;

  ComPtr<abi::IPackageId> id;
  abi::PackageVersion version{};
  Check(package.Id(id.GetAddressOf()));
  Check(id->Version(&version));
  PackageEntry entry = {.fullName = Text(id, &abi::IPackageId::FullName),
                        .familyName = Text(id, &abi::IPackageId::FamilyName),
                        .name = Text(id, &abi::IPackageId::Name),
                        .displayName = Text(names, &abi::IPackage2::DisplayName),
                        .publisher = Text(id, &abi::IPackageId::Publisher),
                        .publisherDisplayName = Text(names, &abi::IPackage2::PublisherDisplayName),
                        .version = {version.major, version.minor, version.build, version.revision}};
  // Written straight into the entry as 100 ns ticks; AddPackage converts them to time since 1970.
  Check(Query<abi::IPackage3>(package)->InstalledDate(&entry.installedFileTime));
  return entry;
}

// False when the census has no room for it.
bool AddCurrentPackage(abi::IPackageIterator& iterator, InstalledAppCensus& census, const PackageActivity& activity) {
  // Tested before the package is read, because reading takes many calls.
  if (census.Full()) return false;
  ComPtr<abi::IPackage> package;
  Check(iterator.Current(package.GetAddressOf()));
  const std::optional<PackageEntry> entry = ReadPackage(*package.Get());
  // A resource package gives true, as there is nothing to add but the walk should go on.
  return !entry || census.AddPackage(*entry, activity);
}

}  // namespace

void ReadMsixPackages(abi::IPackageManager& manager, InstalledAppCensus& census, const PackageActivity& activity,
                      const std::stop_token& stop) {
  NoteFailure(census, [&] {
    ComPtr<abi::IPackageIterable> packages;
    ComPtr<abi::IPackageIterator> iterator;
    bool has_current = false;
    Check(manager.FindPackagesForUser(nullptr, packages.GetAddressOf()));
    Check(packages->First(iterator.GetAddressOf()));
    // False for an empty collection, where Current would fail.
    Check(iterator->HasCurrent(&has_current));
    while (has_current && !stop.stop_requested()) {
      if (!AddCurrentPackage(*iterator.Get(), census, activity)) {
        // The note makes the census partial, so a shortened list is not taken for a full one.
        census.AddNote("MSIX census truncated at the inventory ceiling");
        return;
      }
      Check(iterator->MoveNext(&has_current));
    }
  });
}

void ReadMsixPackages(InstalledAppCensus& census, const PackageActivity& activity, const std::stop_token& stop) {
  // Lends this thread the multithreaded apartment without its joining one.
  platform::Owned<CO_MTA_USAGE_COOKIE, CoDecrementMTAUsage> apartment;
  // The cookie is declared outside the lambda, so the interfaces in there are released before the
  // apartment is given back.
  CoIncrementMTAUsage(apartment.Put());
  NoteFailure(census, [&] {
    OwnedString class_name;
    ComPtr<IInspectable> instance;
    // The length must not include the terminator, which std::size counts.
    Check(WindowsCreateString(abi::kPackageManagerClass, std::size(abi::kPackageManagerClass) - 1, class_name.Put()));
    Check(RoActivateInstance(class_name.Get(), instance.GetAddressOf()));
    // The queried manager is a temporary that lives until the end of this statement, and so
    // through the whole enumeration.
    ReadMsixPackages(*Query<abi::IPackageManager>(*instance.Get()).Get(), census, activity, stop);
  });
}

}  // namespace zorv::providers
