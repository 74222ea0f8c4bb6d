/*
 * Puts the page's questions to the user through popup menus, a folder picker and a prompt, and
 * turns the answers into values. Menu ids start at 1, because 0 from Track stands for no choice;
 * that and a cancelled picker come back as nullopt. Targets, groupings, visuals and the answer
 * about stopping are only returned, and the caller has to apply them. The item menu differs: it
 * copies the path or reveals the item at once.
 */
#include "host/diskspace/page_prompts.h"

#include <initializer_list>

#include "host/diskspace/windows_directories.h"
#include "host/render/clipboard.h"
#include "host/render/controls.h"
#include "host/render/file_picker.h"
#include "host/render/menu.h"
#include "host/render/prompt.h"
#include "host/render/shell_open.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

// The choices are in the order of the enumeration.
template <typename Choice>
std::optional<Choice> ShowDiskSpaceDropDown(HWND owner, POINT at, std::initializer_list<const wchar_t*> choices,
                                            Choice current) {
  PopupMenu menu;
  for (int index = 0; const wchar_t* choice : choices) {
    menu.Add(index + 1, choice, {.checked = index == static_cast<int>(current)});
    ++index;
  }
  const int id = menu.Track(owner, at);
  // Takes back the 1 added to each id above: the third entry has id 3 and becomes enumerator 2.
  // This holds only while the enumeration counts from 0 without gaps.
  return id == 0 ? std::nullopt : std::optional(static_cast<Choice>(id - 1));
}

// A menu would take a single ampersand as the mark of an access key, so each one is doubled: "R&D"
// becomes "R&&D" and is shown as "R&D".
std::wstring WithoutMnemonics(std::wstring_view name) {
  std::wstring text;
  for (const wchar_t c : name) text.append(c == L'&' ? 2 : 1, c);
  return text;
}

}  // namespace

// The drive ids given out here are positions in the list of this function's own copy of the
// targets, and are looked up in that same copy after the menu closes.
std::optional<DiskSpaceTarget> AskForDiskSpaceTarget(HWND owner, POINT at, DiskSpaceTargets targets) {
  enum { kChooseFolder = 1, kThisFolder, kFirstDrive };
  PopupMenu menu;
  menu.Add(kChooseFolder, N_(L"Choose Folder…"));
  menu.AddSeparator();
  bool drive_selected = false;
  // kFirstDrive is the last of the fixed ids, so the drives can count on from it without meeting
  // another: the third drive gets id 5, and 5 - 3 gives index 2 again.
  for (int id = kFirstDrive; const DiskSpaceTarget& drive : targets.Drives()) {
    const bool selected = drive.id == targets.Selected().id;
    menu.AddRaw(id++, WithoutMnemonics(drive.label), {.checked = selected});
    drive_selected |= selected;
  }
  menu.AddSeparator();
  // Checked when no drive matches the selected target, which means that a folder is selected.
  menu.Add(kThisFolder, N_(L"This Folder Only"), {.checked = !drive_selected});

  const int id = menu.Track(owner, at);
  if (id >= kFirstDrive) return targets.Drives()[id - kFirstDrive];
  if (id == kThisFolder) return targets.TargetOfFolder(targets.LastFolder());
  // From here on only the folder picker is left; a dismissed menu ends here.
  if (id != kChooseFolder) return std::nullopt;
  const PickedPath folder =
      PickFolder(owner, {.title = TranslateText(L"Choose a folder to measure"), .folder = targets.LastFolder()});
  return folder ? std::optional(targets.TargetOfFolder(folder.path)) : std::nullopt;
}

std::optional<DiskSpaceGrouping> AskForDiskSpaceGrouping(HWND owner, POINT at, DiskSpaceGrouping current) {
  return ShowDiskSpaceDropDown(owner, at, {N_(L"By File Type"), N_(L"By Folder Size"), N_(L"By File Size")}, current);
}

std::optional<DiskSpaceVisual> AskForDiskSpaceVisual(HWND owner, POINT at, DiskSpaceVisual current) {
  return ShowDiskSpaceDropDown(owner, at, {N_(L"Balls View"), N_(L"Block View")}, current);
}

void ShowDiskSpaceItemMenu(HWND owner, POINT at, std::wstring path) {
  enum { kReveal = 1, kCopyPath };
  PopupMenu menu;
  menu.Add(kReveal, N_(L"Show in File Explorer"));
  menu.Add(kCopyPath, N_(L"Copy path"));
  const int id = menu.Track(owner, at);
  if (id == kCopyPath) CopyTextToClipboard(owner, path);
  // The path is moved away only here, after the copy command has had its use of it.
  if (id == kReveal) RevealDiskSpaceItem(owner, std::move(path));
}

// The verbatim form serves the check for existence alone; Explorer is given the plain path.
// Checking first lets the user be told of a vanished item apart from a failure of Explorer itself.
void RevealDiskSpaceItem(HWND owner, std::wstring path) {
  if (path.ends_with(L':')) path += L'\\';  // a bare drive would mean its current folder
  std::wstring verbatim;
  MakeVerbatimPath(path, verbatim);
  if (GetFileAttributesW(verbatim.c_str()) == INVALID_FILE_ATTRIBUTES) {
    ShowMessageBox(owner, N_(L"This item may have moved or been deleted since the scan."), N_(L"Item unavailable"),
                   MB_ICONINFORMATION);
  } else if (!RevealInExplorer(path)) {
    ShowMessageBox(owner, N_(L"File Explorer could not reveal this item."), N_(L"Item unavailable"), MB_ICONERROR);
  }
}

// The percentage is cut, not rounded, so 0.999 reads as 99 % and a running scan is not called
// complete.
StopScanAnswer AskToStopDiskSpaceScan(HWND owner, const std::wstring& target_label, std::optional<double> progress,
                                      std::uint64_t measured_bytes) {
  // These ids lie well above the standard ones such as IDOK and IDCANCEL.
  enum { kStop = 100, kKeepScanning };
  const std::wstring name = target_label.empty() ? TranslateText(L"this folder") : target_label;
  // A scan without an estimate cannot tell how far it has come, only how much it has found.
  const std::wstring text =
      progress ? FormatPlaceholders(
                     L"The scan is %1 through. Stopping keeps what has been measured so far on screen, "
                     L"but does not save it to history.",
                     {std::to_wstring(static_cast<int>(*progress * 100)) + L"%"})
               : FormatPlaceholders(
                     L"The scan has measured %1. Stopping keeps what has been measured so far on "
                     L"screen, but does not save it to history.",
                     {FormatBytes(static_cast<double>(measured_bytes))});
  // Keep Scanning is both the default and the cancel button, so a hasty Enter or Escape does not
  // end a long scan.
  const std::optional<PromptAnswer> answer =
      ShowPrompt(owner, {.caption = TranslateText(L"Ruru Zezidov ZORV"),
                         .heading = FormatPlaceholders(L"Stop scanning %1?", {name}),
                         .text = text,
                         .icon = MB_ICONWARNING,
                         .buttons = {{kStop, N_(L"Stop Scanning")}, {kKeepScanning, N_(L"Keep Scanning")}},
                         .defaultId = kKeepScanning,
                         .cancelId = kKeepScanning,
                         .checkBox = N_(L"Don't ask again")});
  // Without an answer the scan goes on and the question will be asked again.
  if (!answer) return {};
  // The check box counts with either button, so the caller can get neverAskAgain together with a
  // scan that goes on.
  return {answer->button == kStop, answer->checked};
}

}  // namespace zorv::host
