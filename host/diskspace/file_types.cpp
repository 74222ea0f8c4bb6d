/*
 * Sorts a file by its extension: ClassifyFileName cuts the extension off, lowers it into a small
 * buffer on the stack and looks it up in a table that is built from the word lists on first use.
 */
#include "host/diskspace/file_types.h"

#include <algorithm>
#include <unordered_map>

namespace zorv::host {
namespace {

// By FileTypeClass.
constexpr std::wstring_view kExtensions[] = {
    (L"png jpg jpeg gif heic heif tiff tif bmp webp svg raw cr2 nef dng psd mp3 m4a aac wav aiff flac ogg opus mp4 m4v "
     L"mov avi mkv webm wmv flv"),
    L"pdf doc docx pages txt rtf md odt xls xlsx numbers csv tsv ods ppt pptx key odp epub mobi",
    (L"swift c h cpp cc hpp m mm rs go py rb js ts jsx tsx java kt cs php sh zsh bash pl lua sql html css json xml yml "
     L"yaml toml plist cmake"),
    L"zip tar gz bz2 xz 7z rar dmg iso pkg jar war aar cab zst",
    L"exe msi app framework bundle xcappdata",
    L"dll sys etl pf dylib so a o kext log cache db sqlite sqlite3 shm wal swp tmp",
};
// The length of "framework" and "xcappdata". A longer word added to the lists needs a larger
// number here, or ClassifyFileName turns it away before the lookup.
constexpr std::size_t kLongestExtension = 9;

std::unordered_map<std::wstring_view, FileTypeClass> IndexExtensions() {
  std::unordered_map<std::wstring_view, FileTypeClass> index;
  for (std::size_t type = 0; type < std::size(kExtensions); ++type) {
    for (std::wstring_view rest = kExtensions[type]; !rest.empty();) {
      const std::wstring_view word = rest.substr(0, rest.find(L' '));
      index.emplace(word, static_cast<FileTypeClass>(type));
      // Steps over the word and the space after it. The last word has no space, so min keeps the
      // step within the text.
      rest.remove_prefix(std::min(word.size() + 1, rest.size()));
    }
  }
  return index;
}

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

std::wstring_view ExtensionOfName(std::wstring_view name) {
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot + 1);
}

FileTypeClass ClassifyFileType(std::wstring_view extension) {
  // Built once, even if several threads come here first, and only read afterwards. Its keys are
  // views into string literals, so they stay valid.
  static const auto kIndex = IndexExtensions();
  const auto found = kIndex.find(extension);
  return found == kIndex.end() ? FileTypeClass::kOther : found->second;
}

FileTypeClass ClassifyFileName(std::wstring_view name) {
  const std::wstring_view extension = ExtensionOfName(name);
  if (extension.size() > kLongestExtension) return FileTypeClass::kOther;
  wchar_t lowered[kLongestExtension];
  std::ranges::transform(extension, lowered, LowerAscii);
  return ClassifyFileType({lowered, extension.size()});
}

}  // namespace zorv::host
