/*
 * Asks the user which view to record, and tells them how a recording ended or why one cannot
 * begin. The choice comes from a modal dialog laid out by a constant table, whose radio button ids
 * become a view by subtraction. The other two exported functions are message boxes, where a Yes
 * opens a web page or File Explorer. Nothing is kept between calls: the answer goes back by value.
 */
#include "host/recorder/video/recording_dialogs.h"

#include "host/recorder/recordings_folder.h"
#include "host/render/dialog.h"
#include "host/render/shell_open.h"
#include "host/render/translation.h"
#include "host/shell/main_window.h"
#include "platform/environment.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

constexpr wchar_t kMediaFeaturePackPage[] =
    L"https://support.microsoft.com/topic/"
    L"media-feature-pack-list-for-windows-n-editions-c1c6fffa-d052-8338-7a79-a4bb980a700a";

// The radio buttons are in the order of RecordingView.
enum : int {
  // The view ids must stay consecutive, since the OK handler loops from this one to
  // IDC_VIEW_BENCHMARKS and subtracts the first: IDC_VIEW_GPU is 1009, and 1009 - 1006 gives view
  // 3.
  IDC_VIEW_SUMMARY = 1006,
  IDC_VIEW_POWER,
  IDC_VIEW_CPU,
  IDC_VIEW_GPU,
  IDC_VIEW_NPU,
  IDC_VIEW_BENCHMARKS,
  IDC_TIMESTAMP,
  IDC_QUESTION,
  IDC_NOTE,
};

constexpr SIZE kDialogSize = {384, 338};
// WS_GROUP on the first radio button and again on the check box marks where the group of views
// begins and ends, so the arrow keys stay within the six. A doubled ampersand shows as one; a
// single one marks the access key.
constexpr DialogControl kControls[] = {
    {ControlKind::kLabel, IDC_QUESTION, N_(L"Record which view?"), {16, 16, 352, 18}},
    {ControlKind::kRadio, IDC_VIEW_SUMMARY, N_(L"Summary"), {26, 42, 342, 24}, WS_GROUP | WS_TABSTOP},
    {ControlKind::kRadio, IDC_VIEW_POWER, N_(L"Power && Freq"), {26, 68, 342, 24}},
    {ControlKind::kRadio, IDC_VIEW_CPU, N_(L"CPU"), {26, 94, 342, 24}},
    {ControlKind::kRadio, IDC_VIEW_GPU, N_(L"GPU"), {26, 120, 342, 24}},
    {ControlKind::kRadio, IDC_VIEW_NPU, N_(L"NPU"), {26, 146, 342, 24}},
    {ControlKind::kRadio, IDC_VIEW_BENCHMARKS, N_(L"Benchmarks"), {26, 172, 342, 24}},
    {ControlKind::kCheckBox, IDC_TIMESTAMP, N_(L"Show &timestamp"), {26, 206, 342, 24}, WS_GROUP},
    {.kind = ControlKind::kLabel,
     .id = IDC_NOTE,
     .text = N_(L"The recording follows this view even while the window is minimised or showing another page."),
     .bounds = {16, 240, 352, 50},
     .secondary = true},
    {ControlKind::kDefaultButton, IDOK, N_(L"Start Recording"), {132, 294, 140, 28}},
    {ControlKind::kButton, IDCANCEL, N_(L"Cancel"), {280, 294, 88, 28}},
};

// Any result other than IDYES counts as a no.
bool AskYesOrNo(HWND owner, std::wstring_view text, UINT icon) {
  return ShowMessageBox(owner, text, kProductName, MB_YESNO | icon) == IDYES;
}

// By its full path: a bare name would let a file in the current folder run in its place, perhaps elevated.
void SelectInExplorer(HWND owner, const std::wstring& path) {
  const std::wstring windows = platform::WindowsFolder();
  // The quotes keep a path with spaces or commas in one piece after the /select switch. Without a
  // Windows folder nothing is opened.
  if (!windows.empty()) ShellOpen(owner, platform::JoinPath(windows, L"explorer.exe"), L"/select,\"" + path + L'"');
}

}  // namespace

// Only the OK handler fills the choice, so closing the dialog in another way returns nothing. The
// handlers capture locals by reference, which holds because RunModal returns before those locals
// go.
std::optional<RecordingChoice> AskForRecordingChoice(HWND owner, std::span<const core::DeviceSnapshot> devices) {
  const std::uint64_t gpus = core::CountDevicesOfKind(devices, core::DeviceKind::kGpu);
  const std::uint64_t npus = core::CountDevicesOfKind(devices, core::DeviceKind::kNpu);

  Dialog dialog({.title = N_(L"New Video Recording"), .size = kDialogSize, .controls = kControls});
  dialog.OnInit([&] {
    // Two GPUs give "GPUs (2)"; with one or none the label from the table stays.
    if (gpus > 1) dialog.SetText(IDC_VIEW_GPU, FormatPlaceholders(L"GPUs (%1)", {std::to_wstring(gpus)}));
    dialog.Enable(IDC_VIEW_GPU, gpus > 0);
    dialog.Enable(IDC_VIEW_NPU, npus > 0);
    // Summary depends on no device and is not disabled above, so the dialog opens with a usable
    // choice on every machine.
    dialog.SetChecked(IDC_VIEW_SUMMARY, true);
  });
  std::optional<RecordingChoice> choice;
  dialog.OnCommand(IDOK, [&] {
    // This creates the value that the loop then writes its view into; a bare choice->view on the
    // empty optional would be undefined.
    choice = {.showTimestamp = dialog.IsChecked(IDC_TIMESTAMP)};
    for (int id = IDC_VIEW_SUMMARY; id <= IDC_VIEW_BENCHMARKS; ++id) {
      if (dialog.IsChecked(id)) choice->view = static_cast<RecordingView>(id - IDC_VIEW_SUMMARY);
    }
    dialog.Close(IDOK);
  });
  dialog.RunModal(owner);
  return choice;
}

void ExplainMissingMediaFoundation(HWND owner) {
  constexpr const wchar_t* kText =
      N_(L"Recording needs Windows Media Foundation, which is not installed on this computer.\n\n"
         L"On N and KN editions of Windows, install the Media Feature Pack. On Windows Server, add the Media "
         L"Foundation feature.\n\nWould you like to open Microsoft's page about the Media Feature Pack?");
  if (AskYesOrNo(owner, kText, MB_ICONINFORMATION)) ShellOpen(owner, kMediaFeaturePackPage);
}

// Without a file there is nothing to show, so that case gets a plain notice and returns early. The
// other two ask the same question and differ in wording and icon.
void ShowRecordingResult(HWND owner, const std::wstring& path, RecordingOutcome outcome) {
  if (outcome == RecordingOutcome::kNoFile) {
    constexpr const wchar_t* kText =
        N_(L"Recording failed: no video was written.\n\nThe video encoder could not be started, or it stopped before "
           L"the first frame.");
    ShowMessageBox(owner, kText, kProductName, MB_ICONWARNING);
    return;
  }
  const bool saved = outcome == RecordingOutcome::kSaved;
  const wchar_t* pattern =
      saved ? N_(L"Recording saved as\n\n%1\n\nin %2\n\nShow it in File Explorer?")
            : N_(L"Recording failed to finish cleanly.\n\nPartial file:\n\n%1\n\nin %2\n\nShow it in File Explorer?");
  const std::wstring text = FormatPlaceholders(pattern, {FileNameOf(path), FolderOf(path)});
  if (AskYesOrNo(owner, text, saved ? MB_ICONINFORMATION : MB_ICONWARNING)) SelectInExplorer(owner, path);
}

}  // namespace zorv::host
