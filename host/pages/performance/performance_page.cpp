#include "host/pages/performance/performance_page.h"

#include <algorithm>

#include "host/history/performance_devices.h"
#include "host/pages/performance/device_painter.h"
#include "host/pages/performance/graph_menus.h"
#include "host/pages/performance/network_settings.h"
#include "host/render/clipboard.h"
#include "host/render/palettes.h"
#include "host/render/rect.h"
#include "host/render/shell_open.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/relaunch.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

constexpr std::size_t kMostMenuDevices = 100;
constexpr std::size_t kDevicesWithShortcut = 9;

struct CombineCommand {
  CommandId id;
  DeviceKind kind;
  const wchar_t* text;
};

constexpr CombineCommand kCombineCommands[] = {
    {IDM_COMBINED_DISKS, DeviceKind::kStorage, N_(L"Combine &disks")},
    {IDM_COMBINED_NETWORK, DeviceKind::kNetwork, N_(L"Combine &network adapters")},
    {IDM_COMBINED_GPUS, DeviceKind::kGpu, N_(L"Combine &GPUs")},
};

std::wstring DeviceMenuText(const core::DeviceSnapshot& device, std::size_t index) {
  std::wstring name;
  for (const wchar_t character : DeviceDisplayName(device)) name.append(character == L'&' ? 2 : 1, character);
  const std::wstring number = std::to_wstring(index + 1);
  return index < kDevicesWithShortcut
             ? L"&" + number + L"  " + name + L"\t" + NthItemShortcut(static_cast<int>(index) + 1)
             : number + L"  " + name;
}

POINT ToScreen(HWND window, POINT point) {
  ClientToScreen(window, &point);
  return point;
}

}  // namespace

PerformancePage::PerformancePage(MessageRouter& messages, SettingsStore& settings, const SnapshotFeed& snapshots,
                                 LiveHistory& history, GraphClock& clock, PageHost& pages, MenuBar& menus,
                                 SideList& side_list, PageCanvas& canvas)
    : settings_(settings),
      snapshots_(snapshots),
      history_(history),
      clock_(clock),
      pages_(pages),
      side_list_(side_list),
      canvas_(canvas),
      list_(side_list, history, snapshots, settings,
            {.selectionChanged = [this] { Update(); },
             .contextMenu = [this](POINT screen_point) { ShowGraphContextMenu(screen_point, {}); }}) {
  pages.AddPage(PageIndex::kPerformance, *this);
  clock.AddView([this] { return canvas_.IsShowing(*this); }, [this](bool step) { RepaintPlots(step); });
  settings.OnChange([this](const AppSettings&, const AppSettings&) { off_screen_.reset(); });

  menus.Add(MenuSlot::kPerformance, [this](MenuBuilder& menu) { FillPerformanceMenu(menu); });
  messages.OnCommandRange(IDM_DEVICE_FIRST, kMostMenuDevices, [this](std::size_t index) {
    if (index < menu_devices_.size()) OpenDevice(menu_devices_[index]);
  });
  for (const CombineCommand& command : kCombineCommands) {
    messages.OnCommand(command.id, [this, kind = command.kind] {
      history_.SetCombinedDeviceShown(kind, !history_.IsCombinedDeviceShown(kind));
    });
  }
}

void PerformancePage::OpenDevice(const core::SeriesKey& device) {
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): entering the page rebuilds the row that holds it
  const core::SeriesKey wanted = device;
  pages_.SelectPage(PageIndex::kPerformance);
  if (const std::optional<int> row = FindDeviceRow(history_.Devices(), wanted)) {
    list_.SelectPerformanceDevice(*row);
  } else if (history_.SelectDeviceKind(wanted.kind)) {  // it is gone, or part of a combined row
    Update();
  }
}

void PerformancePage::OpenDeviceOfKind(DeviceKind kind) {
  if (!snapshots_.DisplaySnapshot()) history_.SetStartDeviceKind(kind);
  pages_.SelectPage(PageIndex::kPerformance);
  if (history_.SelectDeviceKind(kind)) Update();
}

void PerformancePage::OpenPrimaryAdapter() {
  for (const core::DeviceSnapshot& device : history_.Devices().Rows()) {
    if (core::ReadingValue(device.networkDetails.isPrimary).value_or(false)) return OpenDevice(device.series);
  }
  OpenDeviceOfKind(DeviceKind::kNetwork);
}

void PerformancePage::PaintPerformanceDevice(const PaintContext& context, const RECT& bounds,
                                             const core::DeviceSnapshot& device) {
  if (IsEmpty(bounds)) return;
  if (!off_screen_ || off_screen_->view.key != device.series || off_screen_->view.modes != modes_ ||
      off_screen_->snapshot.lock() != snapshots_.DisplaySnapshot()) {
    off_screen_ = Present(device, context.theme);
  }
  off_screen_->Fit(bounds, context.dpi);
  const ScopedDcState clipped(context.dc, bounds);
  LedMeterAnimation at_rest;
  PaintDeviceView(context,
                  {off_screen_->view, off_screen_->layout, history_.Graphs(),
                   CurrentGraphOptions(settings_.Get(), history_, clock_)},
                  at_rest);
}

void PerformancePage::SetModes(const GraphModes& modes) {
  if (std::exchange(modes_, modes) != modes && shown_) Update();
}

void PerformancePage::Presentation::Fit(const RECT& bounds, int dpi) {
  if (!(layout.bounds == bounds) || layout.dpi != dpi) layout = ComputePerformanceLayout(view, bounds, dpi);
}

void PerformancePage::Leave() {
  shown_.reset();
  backdrops_.Release();
  pointer_.reset();
}

void PerformancePage::Refresh() {
  history_.RefreshPerformanceDevices();
  Update();
}

void PerformancePage::Update() {
  const core::DeviceSnapshot* const device = history_.Devices().Selected();
  if (!snapshots_.DisplaySnapshot()) {
    return pages_.ShowTableStatus(N_(L"Ready!"), N_(L"Waiting for all sensors to report..."));
  }
  if (!device) {
    shown_.reset();
    return pages_.ShowTableStatus(N_(L"Performance data is not available"),
                                  N_(L"The Windows provider did not publish any performance devices."));
  }
  // Another device's meter starts at its own level.
  if (!shown_ || shown_->view.key != device->series) meter_ = {};
  shown_ = Present(*device, CurrentTheme());
  shown_->Fit(canvas_.Bounds(), canvas_.Dpi());
  list_.Update();
  canvas_.Show(*this, {side_list_.Window()});
}

PerformancePage::Presentation PerformancePage::Present(const core::DeviceSnapshot& device, const Theme& theme) const {
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  return {snapshot, BuildDeviceView(device, snapshot.get(), history_.Graphs(), modes_, theme)};
}

void PerformancePage::Paint(const PaintContext& context, const RECT& bounds) {
  if (!shown_) {
    constexpr int kMarginPixels = 24;
    const PageColors colors = PagePalette(context.theme);
    FillSolid(context.dc, bounds, colors.background);
    return DrawTextClipped(context.dc, N_(L"Select a performance device"), Inset(bounds, kMarginPixels, kMarginPixels),
                           {context.fonts.title, colors.text, DT_NOPREFIX});
  }
  shown_->Fit(bounds, context.dpi);
  PaintDeviceView(context,
                  {shown_->view, shown_->layout, history_.Graphs(),
                   CurrentGraphOptions(settings_.Get(), history_, clock_), pointer_, &backdrops_},
                  meter_);
}

void PerformancePage::RepaintPlots(bool at_once) {
  if (!shown_) return;
  // Painted with GDI, the back buffer holds the last frame, and a step paints no more than moved. The graphics device
  // gets whole graph areas, titles and frames of a grid's cells too, so that the grid's cell backdrop is reused.
  if (at_once && !canvas_.IsComposing()) return canvas_.RepaintNow(MovingParts(shown_->layout));
  std::vector<RECT> plots;
  for (const RECT& area : {shown_->layout.graph, shown_->layout.memoryBand, shown_->layout.secondGraph}) {
    if (!IsEmpty(area)) plots.push_back(area);
  }
  if (at_once) return canvas_.RepaintNow(plots);
  for (const RECT& area : plots) canvas_.Invalidate(area);
}

MessageResult PerformancePage::HandleInput(const Message& message) {
  if (!shown_) return std::nullopt;
  switch (message.id) {
    case WM_SETCURSOR: {
      POINT point{};
      if (!GetCursorPos(&point) || !ScreenToClient(message.window, &point) || !IsClickable(point)) return std::nullopt;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    }
    case WM_MOUSEMOVE:
      MovePointer(message.Point());
      return 0;
    case WM_MOUSELEAVE:
      MovePointer(std::nullopt);
      return 0;
    case WM_LBUTTONDOWN:
      Click(message.Point());
      return 0;
    case WM_KEYDOWN:
      return PressKey(message.wParam) ? MessageResult(0) : std::nullopt;
    case WM_CONTEXTMENU:
      if (message.Point().x == -1 && message.Point().y == -1) {
        // The keyboard has no other way to the page's links.
        ShowGraphContextMenu(ToScreen(message.window, Center(canvas_.Bounds())), ClickableDetails(shown_->view));
      } else {
        ShowGraphContextMenu(message.Point(), {});
      }
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<DetailLink> PerformancePage::LinkAt(std::optional<POINT> point) const {
  return point ? ClickableDetailAt(shown_->view, shown_->layout, *point) : std::nullopt;
}

bool PerformancePage::IsClickable(POINT point) const {
  return LinkAt(point) || HitTestCpuGraphModeButton(shown_->layout, point) ||
         HitTestGpuGraphModeToggle(shown_->layout, point);
}

void PerformancePage::MovePointer(std::optional<POINT> point) {
  if (point && !pointer_) {
    TRACKMOUSEEVENT request{sizeof request, TME_LEAVE, canvas_.Window()};
    TrackMouseEvent(&request);
  }
  const auto hovered_rect = [this] { return LinkAt(pointer_).value_or(DetailLink{}).rect; };
  const RECT before = hovered_rect();
  pointer_ = point;
  if (!(hovered_rect() == before)) canvas_.Invalidate(Union(before, hovered_rect()));
}

void PerformancePage::Click(POINT point) {
  if (const std::optional<DetailLink> link = LinkAt(point)) {
    FollowLink(DetailRow(*link->row));  // a copy, since snapshots keep coming while the shell works
  } else if (HitTestCpuGraphModeButton(shown_->layout, point)) {
    ShowCpuGraphModeMenu();
  } else if (const std::optional<GpuGraphMode> mode = HitTestGpuGraphModeToggle(shown_->layout, point)) {
    SetGpuGraphMode(*mode);
  }
}

bool PerformancePage::PressKey(WPARAM key) {
  if (key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT) {
    list_.SelectPerformanceDevice(side_list_.Selected() + (key == VK_UP || key == VK_LEFT ? -1 : 1));
  } else if (key == VK_SPACE && shown_->layout.cpuModeButton) {
    ShowCpuGraphModeMenu();
  } else if (key == VK_SPACE && shown_->view.hasEngines) {
    SetGpuGraphMode(modes_.gpu == GpuGraphMode::kEngines ? GpuGraphMode::kOverall : GpuGraphMode::kEngines);
  } else {
    return false;
  }
  return true;
}

void PerformancePage::FollowLink(const DetailRow& row) {
  const core::DeviceSnapshot* const device = history_.Devices().Selected();
  if (!device) return;
  switch (row.action) {
    case DetailRowAction::kNetworkAddress:
      return OpenNetworkSettings(pages_.Window(), device->networkDetails);
    case DetailRowAction::kRestartAsAdministrator:
      return RelaunchElevated(pages_.Window(), PageIndex::kPerformance, device->series.kind);
    case DetailRowAction::kOpenLink:
      if (!row.target.empty()) ShellOpen(pages_.Window(), row.target);
      return;
    case DetailRowAction::kNone:
      return;
  }
}

void PerformancePage::SetGpuGraphMode(GpuGraphMode mode) { SetModes({modes_.cpu, mode, modes_.showKernelTimes}); }

void PerformancePage::FillPerformanceMenu(MenuBuilder& menu) {
  const DeviceList& devices = history_.Devices();
  menu_devices_.clear();
  for (std::size_t i = 0; i < std::min(devices.Rows().size(), kMostMenuDevices); ++i) {
    menu_devices_.push_back(devices.Rows()[i].series);
    menu.AddRaw(IDM_DEVICE_FIRST + static_cast<int>(i), DeviceMenuText(devices.Rows()[i], i),
                {.checked = shown_ && devices.SelectedIndex() == i, .radio = true});
  }
  menu.AddSeparator();
  for (const CombineCommand& command : kCombineCommands) {
    menu.Add(command.id, command.text, {.checked = history_.IsCombinedDeviceShown(command.kind)});
  }
}

void PerformancePage::ShowCpuGraphModeMenu() {
  const RECT button = shown_->layout.cpuModeButton.value_or(RECT{});
  PopupMenu menu;
  FillCpuGraphModeMenu(menu, modes_.cpu, snapshots_.DisplaySnapshot().get());
  RunGraphMenuCommand(menu.Track(canvas_.Window(), ToScreen(canvas_.Window(), {button.left, button.bottom})),
                      DeviceKind::kCpu);
}

void PerformancePage::ShowGraphContextMenu(POINT screen_point, const std::vector<DetailRow>& links) {
  if (!shown_) return;
  const DeviceKind kind = shown_->view.key.kind;
  PopupMenu menu;
  FillGraphContextMenu(menu, kind, modes_, history_.IsCombinedDeviceShown(kind), snapshots_.DisplaySnapshot().get());
  if (!links.empty()) menu.AddSeparator();
  for (int id = kGraphMenuFirstLink; const DetailRow& link : links) menu.AddRaw(id++, link.value);
  const int command = menu.Track(canvas_.Window(), screen_point);
  if (command >= kGraphMenuFirstLink) return FollowLink(links[command - kGraphMenuFirstLink]);
  RunGraphMenuCommand(command, kind);
}

void PerformancePage::RunGraphMenuCommand(int command, DeviceKind kind) {
  if (const std::optional<CpuGraphMode> mode = CpuGraphModeOfCommand(command)) {
    if (IsCpuGraphModeAvailable(*mode, snapshots_.DisplaySnapshot().get())) {
      SetModes({*mode, modes_.gpu, modes_.showKernelTimes});
    }
  } else if (command == kGraphMenuKernelTimes) {
    SetModes({modes_.cpu, modes_.gpu, !modes_.showKernelTimes});
  } else if (command == kGraphMenuShowCombined || command == kGraphMenuShowSeparate) {
    history_.SetCombinedDeviceShown(kind, command == kGraphMenuShowCombined);
  } else if (command == kGraphMenuCopy) {
    CopyPerformanceDetails();
  }
}

void PerformancePage::CopyPerformanceDetails() {
  const core::DeviceSnapshot* const device = history_.Devices().Selected();
  if (!device) return;
  std::vector lines = {Utf8ToWide(device->name)};
  if (!device->description.empty()) lines.push_back(Utf8ToWide(device->description));
  lines.push_back(BuildDeviceDetailRows(*device, snapshots_.DisplaySnapshot().get(), history_.ThermalHotspot()));
  CopyTextToClipboard(pages_.Window(), JoinTexts(lines, L"\r\n"));
}

}  // namespace zorv::host
