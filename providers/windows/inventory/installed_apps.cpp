/*
 * Runs the census of installed applications over its sources in a fixed order. The Uninstall keys
 * are read first through four registry views, then msi.dll completes the product rows found there,
 * then the packages are appended. All of them feed one InstalledAppCensus, which drops duplicates
 * and merges. The census fails if no registry view opens, whereas trouble in the later sources
 * only leaves a note and makes the result partial.
 */
#include "providers/windows/inventory/installed_apps.h"

#include <windows.h>

#include <msi.h>

#include <array>
#include <utility>

#include "platform/late_bound.h"
#include "platform/registry.h"
#include "providers/windows/inventory/installed_app_rows.h"
#include "providers/windows/inventory/msix_packages.h"

namespace zorv::providers {
namespace {

using core::InstallScope;
using platform::RegistryKey;

constexpr wchar_t kUninstallPath[] = LR"(SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall)";
// Bounds the registry and the installer loops alike. Both step over certain errors, so without it
// a source that kept returning such an error would hold the thread for very long.
constexpr DWORD kIndexLimit = 8192;

// The access mask picks the 64-bit or 32-bit registry view, which the path alone cannot do.
struct UninstallView {
  std::wstring_view name;
  InstallScope scope;
  REGSAM access;
};

// The order matters for duplicates: the first view to show an entry provides its row, so the
// 64-bit views come before the 32-bit ones.
constexpr std::array<UninstallView, 4> kUninstallViews = {{
    {L"machine64", InstallScope::kMachine, KEY_READ | KEY_WOW64_64KEY},
    {L"machine32", InstallScope::kMachine, KEY_READ | KEY_WOW64_32KEY},
    {L"user64", InstallScope::kCurrentUser, KEY_READ | KEY_WOW64_64KEY},
    {L"user32", InstallScope::kCurrentUser, KEY_READ | KEY_WOW64_32KEY},
}};

// Empty for a value that is absent, blank or too large.
std::wstring ReadRegistryText(const RegistryKey& key, const wchar_t* name) {
  constexpr std::size_t kLongestText = 4096;
  std::wstring text = key.Read(name, (kLongestText + 1) * sizeof(wchar_t)).Text().value_or(L"");
  // The search starts at index 4095, which also cuts the text to 4096 characters. For "App  " it
  // finds index 2 and keeps 3; for a blank text it finds npos, and npos + 1 is 0.
  text.resize(text.find_last_not_of(L" \t\r\n", kLongestText - 1) + 1);
  return text;
}

// Nothing for what is not an application of its own: a part of the system, or an update to another.
std::optional<UninstallEntry> ReadUninstallEntry(const RegistryKey& parent, const std::wstring& name,
                                                 const UninstallView& view) {
  const auto key = RegistryKey::Open(parent.Get(), name.c_str(), view.access);
  std::wstring display_name = ReadRegistryText(key, L"DisplayName");
  // Three reasons to leave an entry out: no name to show, a nonzero SystemComponent, or a
  // ParentKeyName, which marks an update.
  if (display_name.empty() || key.ReadDword(L"SystemComponent").value_or(0) != 0 ||
      !ReadRegistryText(key, L"ParentKeyName").empty()) {
    return std::nullopt;
  }
  return UninstallEntry{.viewName = view.name,
                        .scope = view.scope,
                        .keyName = name,
                        .displayName = std::move(display_name),
                        .publisher = ReadRegistryText(key, L"Publisher"),
                        .version = ReadRegistryText(key, L"DisplayVersion"),
                        .installLocation = ReadRegistryText(key, L"InstallLocation"),
                        .installDate = ReadRegistryText(key, L"InstallDate"),
                        .windowsInstaller = key.ReadDword(L"WindowsInstaller") == 1U,
                        .estimatedKilobytes = key.ReadDword(L"EstimatedSize").value_or(0)};
}

// False when none of the views opened.
bool ReadUninstallRegistry(InstalledAppCensus& census, const std::stop_token& stop) {
  // Tells a registry that could not be read from one that was read and held no applications.
  bool any_opened = false;
  std::wstring name;
  for (const UninstallView& view : kUninstallViews) {
    HKEY hive = view.scope == InstallScope::kMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const auto key = RegistryKey::Open(hive, kUninstallPath, view.access);
    if (!key) continue;
    any_opened = true;
    // The limits are tested before each subkey, so once the census is full the remaining views add
    // nothing either.
    for (DWORD index = 0; index < kIndexLimit && !census.Full() && !stop.stop_requested(); ++index) {
      const LSTATUS error = key.SubkeyName(index, name);
      if (error == ERROR_NO_MORE_ITEMS) break;
      // Only this subkey is skipped; the next index may still be readable.
      if (error != ERROR_SUCCESS) continue;
      if (const auto entry = ReadUninstallEntry(key, name, view)) census.AddUninstallEntry(*entry);
    }
  }
  return any_opened;
}

// Taking the types from msi.h keeps the run-time bound pointers in step with the real signatures.
struct MsiApi {
  decltype(MsiEnumProductsExW)* enumProducts = nullptr;
  decltype(MsiGetProductInfoExW)* getProductInfo = nullptr;
};

// The null user SID means the current user, and the machine context requires it to be null.
std::wstring ReadMsiProductProperty(const MsiApi& msi, const wchar_t* product_code, MSIINSTALLCONTEXT context,
                                    const wchar_t* property) {
  std::array<wchar_t, 512> text{};
  // On entry the buffer size with the terminator, on return the character count without it. A
  // value that does not fit gives an error and so an empty text, which the census treats as
  // missing.
  DWORD length = text.size();
  const UINT error = msi.getProductInfo(product_code, nullptr, context, property, text.data(), &length);
  return error == ERROR_SUCCESS && length < text.size() ? std::wstring(text.data(), length) : L"";
}

void CompleteMsiProducts(const MsiApi& msi, InstalledAppCensus& census, const std::stop_token& stop) {
  for (DWORD index = 0; index < kIndexLimit && !stop.stop_requested(); ++index) {
    // A product code has 38 characters with its braces, and the terminator makes 39.
    std::array<wchar_t, 39> code{};
    std::array<wchar_t, 128> sid{};
    DWORD sid_length = sid.size();
    MSIINSTALLCONTEXT context{};
    const UINT error = msi.enumProducts(nullptr, nullptr, MSIINSTALLCONTEXT_USERUNMANAGED | MSIINSTALLCONTEXT_MACHINE,
                                        index, code.data(), &context, sid.data(), &sid_length);
    if (error == ERROR_NO_MORE_ITEMS) return;
    // One product did not fit the buffers. It is passed over, and the enumeration goes on with the
    // next index.
    if (error == ERROR_MORE_DATA) continue;
    if (error != ERROR_SUCCESS) {
      census.AddNote("MSI context incomplete: MsiEnumProductsExW error " + std::to_string(error));
      return;
    }
    // The callback refers to locals of this iteration. That holds because CompleteMsiProduct calls
    // it before returning and does not keep it.
    census.CompleteMsiProduct(
        code.data(), context == MSIINSTALLCONTEXT_MACHINE ? InstallScope::kMachine : InstallScope::kCurrentUser,
        [&](const wchar_t* property) { return ReadMsiProductProperty(msi, code.data(), context, property); });
  }
}

void ReadMsiContext(InstalledAppCensus& census, const std::stop_token& stop) {
  // The installer only completes existing rows, so without product rows msi.dll need not be
  // loaded.
  if (!census.HasMsiProducts()) return;
  // Has to stay in scope while the bound functions are called, as they live in this library.
  const platform::OwnedLibrary library = platform::LoadSystemLibrary(L"msi.dll");
  MsiApi msi;
  if (!library) {
    census.AddNote("MSI context unavailable: msi.dll not loadable");
  } else if (!platform::BindExport(library.Get(), "MsiEnumProductsExW", msi.enumProducts) ||
             !platform::BindExport(library.Get(), "MsiGetProductInfoExW", msi.getProductInfo)) {
    census.AddNote("MSI context unavailable: MsiEnumProductsExW/MsiGetProductInfoExW not exported");
  } else {
    CompleteMsiProducts(msi, census, stop);
  }
}

}  // namespace

InstalledAppsCollection CollectInstalledApps(const std::stop_token& stop, const core::Provenance& provenance,
                                             const PackageActivity& package_activity) {
  InstalledAppCensus census(provenance);
  const bool any_view_opened = ReadUninstallRegistry(census, stop);
  // Tested before the views, so a cancellation is reported as such. Both early returns keep the
  // default status, kFailed.
  if (stop.stop_requested()) return {.message = "Installed-app census cancelled by shutdown"};
  if (!any_view_opened) return {.message = "No uninstall registry view could be opened"};
  // Noted here because the installer pass does not test the ceiling, and would leave no trace of
  // the cut.
  if (census.Full()) census.AddNote("Registry census truncated at the inventory ceiling");

  ReadMsiContext(census, stop);
  ReadMsixPackages(census, package_activity, stop);
  // Finish can only be called on an rvalue, since it empties the census.
  return std::move(census).Finish();
}

}  // namespace zorv::providers
