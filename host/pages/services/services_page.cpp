#include "host/pages/services/services_page.h"

#include "core/model/clock.h"
#include "host/render/menu.h"
#include "host/render/shell_open.h"
#include "host/render/translation.h"
#include "host/shell/row_commands.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

enum ServiceMenuItem {
  kGoToDetails = 304,
  kSearchOnline = 306,
  kStart = 340,
  kStop,
  kRestart,
  kOpenServices,
  kCopyName
};

ManagementJob MakeServiceJob(const std::string& name, ServiceOperation operation) {
  constexpr const wchar_t* kLabels[] = {N_(L"Start service"), N_(L"Stop service"), N_(L"Restart service")};
  return {kLabels[static_cast<int>(operation)],
          [name, operation](const std::stop_token& stop) { return ControlServiceAndWait(name, operation, stop); }};
}

}  // namespace

ServicesPage::ServicesPage(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, PageHost& pages,
                           TableView& table, SnapshotFeed& snapshots, IManagementJobs& jobs,
                           IProcessNavigator& processes)
    : InventoryPage({.firstColumn = FirstColumn::kCheckBox,
                     .detailsPane = true,
                     .spaceTogglesCheckBox = false,
                     .reusesRows = true},
                    {N_(L"Collecting services"), N_(L"No matching services"), N_(L"No services were reported"),
                     N_(L"Windows lists no services on this computer."), "windows.services"},
                    pages, table, snapshots),
      jobs_(jobs),
      processes_(processes),
      details_(messages, poll, table, WM_APP_SERVICE_DETAILS_READY,
               [](const DisplayRow& row) { return ReadServiceDetails(row.serviceName.value_or("")); }) {
  pages.AddPage(PageIndex::kServices, *this);
  RememberSort(settings, ui::kServicesSort);
  snapshots.OnSnapshot(SnapshotFeed::Stage::kDerive, [this] {
    if (pending_ && HasEnded(*pending_, *snapshots_.LatestSnapshot())) pending_.reset();
  });
}

PageCommands ServicesPage::Commands() const {
  return {.search = true, .action = N_(L"Start / Stop"), .actionEnabled = table_.SelectedRow() != nullptr};
}

void ServicesPage::RunAction() {
  if (const DisplayRow* row = table_.SelectedRow()) ToggleSelectedService(DisplayRow(*row));
}

void ServicesPage::ShowListContextMenu(const DisplayRow& row, POINT screen_point) {
  if (!row.serviceName) return;
  PopupMenu menu;
  menu.Add(kStart, N_(L"Start"));
  menu.Add(kStop, N_(L"Stop"));
  menu.Add(kRestart, N_(L"Restart"));
  menu.AddSeparator();
  menu.Add(kOpenServices, N_(L"Open Services"));
  menu.Add(kSearchOnline, N_(L"Search online"));
  menu.Add(kCopyName, N_(L"Copy service name"));
  if (row.process) menu.Add(kGoToDetails, N_(L"Go to details"));

  const HWND owner = pages_.Window();
  const int chosen = menu.Track(owner, screen_point);
  if (chosen >= kStart && chosen <= kRestart) {
    jobs_.QueueManagementJob(MakeServiceJob(*row.serviceName, static_cast<ServiceOperation>(chosen - kStart)));
  } else if (chosen == kOpenServices) {
    ShellOpen(owner, SystemDirectoryPath(L"services.msc"));
  } else if (chosen == kSearchOnline) {
    SearchOnline(owner, Utf8ToWide(*row.serviceName));
  } else if (chosen == kGoToDetails && row.process) {
    processes_.RevealProcessRow(*row.process);
  } else if (const auto* service = FindService(*snapshots_.DisplaySnapshot(), *row.serviceName);
             service && chosen == kCopyName) {
    CopyRowText(owner, Utf8ToWide(service->displayName));
  }
}

std::span<const TableColumn> ServicesPage::Columns() const {
  static const TableColumn columns[] = {{N_(L"Running"), 76},
                                        {N_(L"Name"), 150},
                                        {N_(L"PID"), 60, ColumnFormat::kNumber},
                                        {N_(L"Description"), 270},
                                        {N_(L"Group"), 170}};
  return columns;
}

std::vector<DisplayRow> ServicesPage::BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const {
  return BuildServiceRows(*snapshot.services, search, pending_, table_.TakeSpareRows());
}

void ServicesPage::ToggleSelectedService(const DisplayRow& row) {
  const core::ServiceSnapshot* service =
      row.serviceName ? FindService(*snapshots_.DisplaySnapshot(), *row.serviceName) : nullptr;
  if (pending_ || !service) return;
  const bool stop = service->state == core::ServiceState::kRunning;
  if (!stop && service->state != core::ServiceState::kStopped) return;

  ManagementJob job = MakeServiceJob(service->name, stop ? ServiceOperation::kStop : ServiceOperation::kStart);
  job.onResult = [this, name = service->name](const core::ActionResult& result) {
    if (!pending_ || pending_->name != name) return;
    if (result.status == core::ActionStatus::kOk)
      pending_->jobDoneNs = core::SteadyNowNs();
    else
      SetPending(std::nullopt);
  };
  SetPending({{service->name, stop ? core::ServiceState::kStopped : core::ServiceState::kRunning}});
  if (!jobs_.QueueManagementJob(std::move(job))) SetPending(std::nullopt);
}

void ServicesPage::SetPending(std::optional<PendingServiceAction> pending) {
  pending_ = std::move(pending);
  pages_.RefreshIfCurrent(*this);
}

}  // namespace zorv::host
