#include "host/pages/system_info/system_info_export.h"

#include "core/build_info.h"
#include "host/pages/system_info/system_info_tree.h"
#include "host/render/controls.h"
#include "host/render/file_picker.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "platform/atomic_files.h"

namespace zorv::host {
namespace {

void AppendSysInfoNodeText(std::wstring& text, const SystemInfoNode& node, std::size_t depth) {
  text.append(2 * depth, L' ').append(node.name);
  if (!node.value.empty()) text.append(L": ").append(node.value);
  text.append(L"\r\n");
  for (const SystemInfoNode& child : node.children) AppendSysInfoNodeText(text, child, depth + 1);
}

SystemInfoNode DescribePreviousRun(const providers::StartupJournalSummary& run) {
  return {.name = L"Previous run",
          .children = {{L"Started", Utf8ToWide(run.startText)},
                       {L"Last sampling phase", run.lastPhase.empty() ? L"None" : Utf8ToWide(run.lastPhase)},
                       {L"First collection complete", FormatYesNo(run.firstCollectionComplete)},
                       {L"Exited cleanly", FormatYesNo(run.exitedCleanly)}}};
}

}  // namespace

std::wstring BuildSystemInfoReport(const core::SystemSnapshot& snapshot, const PreviousRun& previous_run) {
  std::wstring text = L"ZORV " + Utf8ToWide(core::kVersion) + L" — " + Utf8ToWide(core::kBuildLabel) + L" (build " +
                      FormatInt(core::kBuildNumber) + L")\r\n";
  for (SystemInfoCategory& category : BuildSystemInfoTree(snapshot)) {
    AppendSysInfoNodeText(text, {category.name}, 0);
    for (SystemInfoNode& section : category.sections) {
      AppendSysInfoNodeText(text, {.name = section.value, .children = std::move(section.children)}, 0);
    }
  }
  if (previous_run) AppendSysInfoNodeText(text, DescribePreviousRun(*previous_run), 0);
  return text;
}

void ExportSystemInformation(HWND owner, const core::SharedSnapshot& snapshot, const PreviousRun& previous_run) {
  if (!snapshot) {
    ShowMessageBox(owner, N_(L"No system information has been collected yet."), N_(L"Export System Information"),
                   MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Before the dialog, while which newer snapshots go on arriving.
  const std::string report = WideToUtf8(BuildSystemInfoReport(*snapshot, previous_run));
  const PickedPath target =
      PickFileToSave(owner, {.title = TranslateText(L"Export System Information — review before sharing"),
                             .types = {{TranslateText(L"Text files"), L"*.txt"}},
                             .defaultExtension = L"txt",
                             .fileName = L"ZORV-system-info.txt"});
  if (target.outcome == PickOutcome::kCancelled) return;
  if (!target || !platform::WriteFileReplacing(target.path, report)) {
    ShowMessageBox(owner, N_(L"The report could not be saved. Choose a writable folder."), N_(L"Export failed"),
                   MB_OK | MB_ICONERROR);
  }
}

}  // namespace zorv::host
