// The rules by which Uninstall entries, Windows Installer products and packages become one list of applications.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "providers/windows/inventory/installed_apps.h"

namespace zorv::providers {

struct UninstallEntry {
  std::wstring_view viewName;
  core::InstallScope scope = core::InstallScope::kMachine;
  std::wstring keyName, displayName, publisher, version, installLocation, installDate;
  bool windowsInstaller = false;
  std::uint32_t estimatedKilobytes = 0;
};

// Gives a product's property by name, or an empty text.
using MsiPropertyReader = std::function<std::wstring(const wchar_t* property)>;

struct PackageEntry {
  std::string fullName, familyName;
  std::string name, displayName;
  std::string publisher, publisherDisplayName;
  std::array<std::uint16_t, 4> version{};
  std::int64_t installedFileTime = 0;
};

// Bounds the memory of one census, whatever the machine holds.
class InventoryCeiling {
 public:
  bool TryCharge(std::size_t text_length);
  bool Exhausted() const { return exhausted_; }

 private:
  std::size_t remaining_ = 4 << 20;
  bool exhausted_ = false;
};

// One census in the making. Each source adds to it in turn.
class InstalledAppCensus {
 public:
  explicit InstalledAppCensus(const core::Provenance& provenance) : provenance_(provenance) {}

  // Nothing more may be added.
  bool Full() const;
  void AddNote(std::string_view note);

  void AddUninstallEntry(const UninstallEntry& entry);

  bool HasMsiProducts() const { return !msi_rows_.empty(); }
  // Fills in what the product's Uninstall entry left out. A product without one is passed over.
  void CompleteMsiProduct(std::wstring_view product_code, core::InstallScope scope, const MsiPropertyReader& read);

  // False when the ceiling refused it.
  bool AddPackage(const PackageEntry& package, const PackageActivity& activity);

  InstalledAppsCollection Finish() &&;

 private:
  core::Provenance From(core::SourceId source) const;

  core::Provenance provenance_;
  std::vector<core::InstalledAppSnapshot> rows_;
  InventoryCeiling ceiling_;
  std::unordered_set<std::wstring> uninstall_entries_;     // two registry views can show the same key
  std::unordered_map<std::string, std::size_t> msi_rows_;  // by lower-case product code
  std::string notes_;
};

// "20240131" gives "2024-01-31".
std::optional<std::string> ParseInstallDate(std::wstring_view text);

}  // namespace zorv::providers
