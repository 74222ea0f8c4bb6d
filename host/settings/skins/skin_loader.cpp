/*
 * Builds the list of skins by scanning the program's folder and then the user's, each in name
 * order, and adding every usable skin to one shared vector. A skin is either a single file, which
 * gets no pictures, or a folder with a skin.json and its pictures. That vector also serves to
 * detect repeated ids, so the order of scanning decides who keeps an id. Sorting by display name
 * has to wait until both scans are done.
 */
#include "host/settings/skins/skin_loader.h"

#include <windows.h>

#include <algorithm>

#include "core/model/lowercase.h"
#include "platform/environment.h"
#include "platform/guarded_files.h"
#include "platform/owned.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

constexpr std::size_t kMaxFolderEntries = 64;

struct FolderEntry {
  std::wstring name;
  bool isFolder = false;  // and not a link to one
};

// Sorted so that the same folder always gives the same winner when two entries claim one id. The
// limit counts every entry, skin or not, before sorting.
std::vector<FolderEntry> FirstEntriesByName(const std::wstring& folder) {
  if (folder.empty()) return {};
  WIN32_FIND_DATAW found{};
  const platform::OwnedFindHandle listing(FindFirstFileW(platform::JoinPath(folder, L"*").c_str(), &found));
  if (!listing) return {};

  std::vector<FolderEntry> entries;
  do {
    const std::wstring name = found.cFileName;
    // A link to a folder carries both flags, so it does not equal the plain directory flag and is
    // not treated as a folder.
    const DWORD kind = found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    if (name != L"." && name != L"..") entries.push_back({name, kind == FILE_ATTRIBUTE_DIRECTORY});
  } while (entries.size() < kMaxFolderEntries && FindNextFileW(listing.Get(), &found));
  std::ranges::sort(entries, {}, &FolderEntry::name);
  return entries;
}

bool HasSkinExtension(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  // A name that is nothing but an extension, such as ".json", does not count.
  if (dot == 0 || dot == name.npos) return false;
  const std::wstring extension = core::LowercaseWideString(name.substr(dot));
  return extension == L".zorvskin" || extension == L".json";
}

// Says what is wrong with the entry, or null.
const wchar_t* AddSkin(const std::wstring& path, bool is_folder, std::vector<PopoutSkin>& skins) {
  // The read limit is the parser's own text limit, so a larger file is already stopped here.
  const platform::ReadFileResult file =
      platform::ReadWholeFile(is_folder ? platform::JoinPath(path, L"skin.json") : path, kMaxSkinTextBytes);
  if (file.status != platform::ReadFileStatus::kOk) {
    return is_folder ? L"has no readable skin.json" : L"could not be read";
  }

  const SkinParseResult parsed = ParseSkinDescription(file.bytes, is_folder);
  if (parsed.status == SkinParseStatus::kUnsupportedFormat) return L"was written for another version";
  if (!parsed.description) return L"is not a valid skin";
  // The vector already holds the classic skin and all those scanned earlier, so none of them can
  // be replaced by a later file.
  if (std::ranges::count(skins, parsed.description->id, &PopoutSkin::id) != 0) return L"repeats an existing skin name";

  bool too_large = false;
  skins.push_back(ConvertSkinRecord(*parsed.description, is_folder ? std::optional(path) : std::nullopt, &too_large));
  // The skin has been added by now. This message is a warning about a missing picture, not a
  // refusal.
  return too_large ? L"has a picture too large to display" : nullptr;
}

// Returns the messages.
std::vector<std::wstring> ScanSkinFolder(const std::wstring& folder, std::vector<PopoutSkin>& skins) {
  std::vector<std::wstring> messages;
  for (const FolderEntry& entry : FirstEntriesByName(folder)) {
    // Other files are passed over without a message, and folders need the extension too.
    if (!HasSkinExtension(entry.name)) continue;
    if (const wchar_t* problem = AddSkin(platform::JoinPath(folder, entry.name), entry.isFolder, skins)) {
      messages.push_back(entry.name + L" — " + problem);
    }
  }
  return messages;
}

}  // namespace

SkinLoadResult LoadSkins(const std::wstring& program_skins_folder, const std::wstring& user_skins_folder) {
  SkinLoadResult result;
  result.skins = {ClassicSkin()};
  // The messages are dropped here on purpose of the result, which reports on the user's skins
  // alone.
  ScanSkinFolder(program_skins_folder, result.skins);
  result.messages = ScanSkinFolder(user_skins_folder, result.skins);
  // The classic skin stays first, and its presence makes begin() + 1 valid. Being stable, the sort
  // keeps the program's skin ahead of a user's skin with the same name.
  std::ranges::stable_sort(result.skins.begin() + 1, result.skins.end(), {},
                           [](const PopoutSkin& skin) { return core::LowercaseWideString(skin.name); });
  return result;
}

std::wstring ProgramSkinsFolder() {
  const std::wstring folder = platform::ProgramFolder();
  return folder.empty() ? folder : platform::JoinPath(folder, L"Skins");
}

std::wstring UserSkinsFolder() { return platform::LocalAppDataPath(L"ZORV\\Skins"); }

}  // namespace zorv::host
