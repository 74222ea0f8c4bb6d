// The seven classes into which files are sorted by their extension. Usable from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorv::host {

enum class FileTypeClass { kMedia = 0, kDocuments, kCode, kArchives, kApplications, kSystem, kOther };

inline constexpr std::size_t kFileTypeCount = 7;
using FileTypeTotals = std::array<std::uint64_t, kFileTypeCount>;

constexpr std::size_t FileTypeIndex(FileTypeClass type) { return static_cast<std::size_t>(type); }

// What follows the last dot, as it is written.
std::wstring_view ExtensionOfName(std::wstring_view name);
// Knows extensions in lower case only.
FileTypeClass ClassifyFileType(std::wstring_view extension);
// In any case.
FileTypeClass ClassifyFileName(std::wstring_view name);

}  // namespace zorv::host
