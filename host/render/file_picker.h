// The shell's dialogs for choosing a file or a folder. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorv::host {

struct FileType {
  std::wstring name;
  std::wstring pattern;  // "*.exe;*.bat"
};

// Texts are shown as they are.
struct PickerOptions {
  std::wstring title;
  std::vector<FileType> types;
  std::wstring defaultExtension;  // without the dot
  std::wstring fileName;
  std::wstring folder;  // where to start, if it exists
};

enum class PickOutcome { kChosen, kCancelled, kUnavailable, kFailed };

struct PickedPath {
  PickOutcome outcome;  // kUnavailable: the dialog could not be made. kFailed: it gave no file-system path.
  std::wstring path;

  explicit operator bool() const { return outcome == PickOutcome::kChosen; }
};

PickedPath PickFileToOpen(HWND owner, const PickerOptions& options);
PickedPath PickFileToSave(HWND owner, const PickerOptions& options);  // asks before it overwrites
PickedPath PickFolder(HWND owner, const PickerOptions& options);

}  // namespace zorv::host
