/*
 * Shows the shell's open, save and folder dialogs and reports the chosen path or why there is
 * none. The three entry points differ only in the dialog class and one flag; Pick creates the
 * dialog, has Configure apply the options, shows it and sorts the result into an outcome.
 */
#include "host/render/file_picker.h"

#include <shobjidl.h>

#include "platform/owned.h"

namespace zorv::host {
namespace {

using platform::ComPtr;

void Configure(IFileDialog& dialog, const PickerOptions& options, FILEOPENDIALOGOPTIONS flags) {
  FILEOPENDIALOGOPTIONS current = 0;
  dialog.GetOptions(&current);
  // Adds to the dialog's default options instead of replacing them. FOS_FORCEFILESYSTEM restricts
  // the choice to items with a file-system path, which Pick asks for afterwards.
  dialog.SetOptions(current | flags | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_DONTADDTORECENT);

  std::vector<COMDLG_FILTERSPEC> types;
  // The entries only point into the strings of `options`, which must stay alive until SetFileTypes
  // has returned.
  for (const FileType& type : options.types) types.push_back({type.name.c_str(), type.pattern.c_str()});
  if (!types.empty()) dialog.SetFileTypes(static_cast<UINT>(types.size()), types.data());
  if (!options.title.empty()) dialog.SetTitle(options.title.c_str());
  if (!options.defaultExtension.empty()) dialog.SetDefaultExtension(options.defaultExtension.c_str());
  if (!options.fileName.empty()) dialog.SetFileName(options.fileName.c_str());

  ComPtr<IShellItem> folder;
  // A folder that cannot be resolved is no error: the dialog then opens where it would by itself.
  if (!options.folder.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(options.folder.c_str(), nullptr, IID_PPV_ARGS(folder.GetAddressOf())))) {
    dialog.SetFolder(folder.Get());
  }
}

PickedPath Pick(const CLSID& kind, HWND owner, const PickerOptions& options, FILEOPENDIALOGOPTIONS flags) {
  // Declared first and so destroyed last, after the COM pointers below have been released.
  const platform::ComApartment com(COINIT_APARTMENTTHREADED);
  ComPtr<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.GetAddressOf())))) {
    return {PickOutcome::kUnavailable};
  }
  Configure(*dialog.Get(), options, flags);

  const HRESULT shown = dialog->Show(owner);
  // Cancelling arrives as a failed HRESULT, so it has to be told apart before the general test for
  // failure.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {PickOutcome::kCancelled};
  ComPtr<IShellItem> item;
  platform::OwnedTaskMemory<wchar_t*> path;
  if (FAILED(shown) || FAILED(dialog->GetResult(item.GetAddressOf())) ||
      FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.Put())) || !path || *path.Get() == L'\0') {
    return {PickOutcome::kFailed};
  }
  return {PickOutcome::kChosen, path.Get()};
}

}  // namespace

PickedPath PickFileToOpen(HWND owner, const PickerOptions& options) {
  return Pick(CLSID_FileOpenDialog, owner, options, FOS_FILEMUSTEXIST);
}

PickedPath PickFileToSave(HWND owner, const PickerOptions& options) {
  return Pick(CLSID_FileSaveDialog, owner, options, FOS_OVERWRITEPROMPT);
}

PickedPath PickFolder(HWND owner, const PickerOptions& options) {
  return Pick(CLSID_FileOpenDialog, owner, options, FOS_PICKFOLDERS);
}

}  // namespace zorv::host
