#include "host/tools/inspector/process_inspector.h"

#include "host/render/clipboard.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/window_messages.h"
#include "host/tools/inspector/inspector_frame.h"

namespace zorv::host {
namespace {

platform::OwnedFont CreateMonospacedFont(int dpi) {
  constexpr int kHeight = 13;
  const LOGFONTW font{.lfHeight = -ScaleForDpi(kHeight, dpi),
                      .lfWeight = FW_NORMAL,
                      .lfCharSet = DEFAULT_CHARSET,
                      .lfQuality = CLEARTYPE_QUALITY,
                      .lfPitchAndFamily = FIXED_PITCH | FF_MODERN,
                      .lfFaceName = L"Consolas"};
  return platform::OwnedFont(CreateFontIndirectW(&font));
}

}  // namespace

ProcessInspector::ProcessInspector(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings,
                                   SnapshotFeed& snapshots, PageHost& pages, IProcessIcons& icons,
                                   DetailsReader read_details)
    : messages_(messages),
      poll_(poll),
      settings_(settings),
      snapshots_(snapshots),
      icons_(icons),
      read_details_(std::move(read_details)),
      query_(messages.Window(), WM_APP_OPEN_RESOURCES_READY) {
  snapshots.OnSnapshot(SnapshotFeed::Stage::kShow, [this] { UpdateProcessInspector(); });
  poll.Add(
      WM_APP_OPEN_RESOURCES_READY, [this] { return query_.IsAwaited(); }, [this] { TakeProcessInspectorResources(); });
  pages.OnRestyle([this] { Restyle(); });
  messages.OnShutdown([this] { query_.Cancel(); });
}

bool ProcessInspector::OpenProcessInspector(const core::ProcessKey& process) {
  if (!snapshots_.FindProcessRow(process)) return false;
  key_ = process;
  if (Window()) {
    Reload();
  } else {
    CreateInspectorDialog();
  }
  return dialog_->Show(messages_.Window());
}

void ProcessInspector::CreateInspectorDialog() {
  Dialog& dialog = dialog_.emplace(InspectorDialogOptions(settings_.Get(), WindowDpi(messages_.Window())),
                                   [this](const Message& message) { return HandleMessage(message); });
  dialog.OnInit([this] {
    messages_.AddModelessWindow(Window());
    properties_.Attach(dialog_->Item(IDC_INSPECTOR_PROPERTIES));
    environment_.Attach(dialog_->Item(IDC_INSPECTOR_ENVIRONMENT));
    Layout(ClientRect(Window()), dialog_->Dpi());
    TranslateLists();
    Reload();
  });
  dialog.OnLayout([this](const RECT& client, int dpi) { Layout(client, dpi); });
  dialog.OnPaint([this](const PaintContext& context, const RECT&) {
    const RECT rect = InspectorIconRect(dialog_->Dpi());
    if (!icon_) return;
    DrawIconEx(context.dc, rect.left, rect.top, icon_.Get(), Width(rect), Height(rect), 0, nullptr, DI_NORMAL);
  });
  dialog.OnCommand(IDOK, [] {});  // Enter in the filter must not close the window
  dialog.OnCommand(IDC_INSPECTOR_REFRESH, [this] { Reload(); });
  dialog.OnCommand(IDC_INSPECTOR_FILTER, EN_CHANGE, [this] { FillEnvironmentList(); });
  dialog.OnCommand(IDC_INSPECTOR_COPY, [this] { CopyEnvironmentRows(); });
  dialog.OnClose([this] {
    query_.Cancel();
    details_.reset();
    resources_.clear();
    properties_ = environment_ = {};
  });
}

MessageResult ProcessInspector::HandleMessage(const Message& message) {
  if (message.id == WM_EXITSIZEMOVE) SaveProcessInspectorSize(settings_, message.window);
  if (const MessageResult result = properties_.HandleNotification(message)) return result;
  return environment_.HandleNotification(message);
}

void ProcessInspector::Layout(const RECT& client, int dpi) {
  UseMonospacedFont(dpi);
  LayoutProcessInspector(*dialog_, client, dpi);
  properties_.FitColumns(dpi);
  environment_.FitColumns(dpi);
}

// The dialog hands out its own fonts again with each change of DPI or language.
void ProcessInspector::UseMonospacedFont(int dpi) {
  if (std::exchange(monospaced_dpi_, dpi) != dpi) monospaced_ = CreateMonospacedFont(dpi);
  for (const int id : {IDC_INSPECTOR_COMMAND_LINE, IDC_INSPECTOR_ENVIRONMENT}) {
    const HWND control = dialog_->Item(id);
    if (GetWindowFont(control) != monospaced_.Get()) SetControlFont(control, monospaced_.Get());
  }
}

void ProcessInspector::TranslateLists() {
  properties_.SetTitles(N_(L"Property"), N_(L"Value"));
  environment_.SetTitles(N_(L"Variable"), N_(L"Value"));
  SendTextMessage(dialog_->Item(IDC_INSPECTOR_FILTER), EM_SETCUEBANNER, TRUE, N_(L"Filter"));
}

void ProcessInspector::Restyle() {
  if (!Window()) return;
  dialog_->Retranslate();
  TranslateLists();
  ShowProcessDetails();
  UpdateProcessInspector();
}

void ProcessInspector::Reload() {
  StartOpenResourcesQuery();
  UpdateProcessInspector();
}

void ProcessInspector::UpdateProcessInspector() {
  if (!Window()) return;
  InspectedProcess process{.key = key_, .fullAccountName = settings_->showFullAccountName};
  process.record = snapshots_.FindProcessRow(key_, &process.exited);
  if (const core::ProcessSnapshot* record = process.record) {
    if (record->parentKey) process.parent = snapshots_.FindProcessRow(*record->parentKey);
    name_ = Utf8ToWide(record->name);
    figures_ = BuildInspectorProperties(process);
    TakeIcon(icons_.ProcessIconFor(*record));
    ShowProperties();
  }
  const std::wstring name = name_.empty() ? TranslateText(L"Process") : name_;
  SetWindowTextRaw(Window(), name + L" (" + FormatCount(key_.pid) + L')');
  dialog_->SetText(IDC_INSPECTOR_NAME, name);
  dialog_->SetText(IDC_INSPECTOR_HEADER, InspectorHeaderLine(process));
}

void ProcessInspector::TakeIcon(HICON lent) {
  if (!lent || lent == lent_icon_) return;
  lent_icon_ = lent;
  icon_.Reset(CopyIcon(lent));
  const RECT rect = InspectorIconRect(dialog_->Dpi());
  InvalidateRect(Window(), &rect, FALSE);
}

void ProcessInspector::ShowProperties() {
  InspectorRows rows = figures_;
  rows.insert(rows.end(), resources_.begin(), resources_.end());
  properties_.SetRows(std::move(rows));
}

void ProcessInspector::StartOpenResourcesQuery() {
  details_.reset();
  query_.Request([&read = read_details_, key = key_](const std::stop_token&) { return read(key); });
  poll_.UpdateBusyAnimationTimer();
  ShowProcessDetails();
}

void ProcessInspector::TakeProcessInspectorResources() {
  std::optional<core::ProcessOpenResources> details = query_.Take();
  if (!details || !Window()) return;
  if (bool exited = false; snapshots_.FindProcessRow(key_, &exited) && !exited) details_ = std::move(details);
  ShowProcessDetails();
}

void ProcessInspector::ShowProcessDetails() {
  const auto show = [this](const std::wstring& command_line, const std::wstring& summary) {
    dialog_->SetText(IDC_INSPECTOR_COMMAND_LINE, command_line);
    dialog_->SetText(IDC_INSPECTOR_SUMMARY, summary);
  };
  if (details_) {
    show(CommandLineText(*details_), OpenResourcesSummary(*details_));
  } else if (query_.IsAwaited()) {
    show(TranslateText(L"Loading…"), TranslateText(L"Open files and keys: Loading…"));
  } else {
    show(TranslateText(L"The process exited before its details could be read."), OpenResourcesSummary({}));
  }
  resources_ = details_ ? BuildOpenResourceRows(*details_) : InspectorRows();
  ShowProperties();
  FillEnvironmentList();
}

void ProcessInspector::FillEnvironmentList() {
  const SearchText filter(dialog_->Text(IDC_INSPECTOR_FILTER));
  environment_.SetRows(details_ ? BuildEnvironmentRows(*details_, filter) : InspectorRows());
  const bool was_read = details_ && details_->environmentStatus == core::DetailsListStatus::kRead;
  dialog_->Enable(IDC_INSPECTOR_COPY, was_read && !details_->environment.empty());
}

void ProcessInspector::CopyEnvironmentRows() const {
  if (const std::wstring text = environment_.AssignmentsText(); !text.empty()) CopyTextToClipboard(Window(), text);
}

}  // namespace zorv::host
