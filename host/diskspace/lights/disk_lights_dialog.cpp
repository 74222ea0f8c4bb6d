/*
 * Lets the user tick, colour and reorder the lamps in a modal list and pick the LED duration. The
 * rows stand in the same order as the lamps vector, so a row number is an index into it. The
 * buttons and the colour drop-down change the vector first and then the list, while ticks travel
 * the other way, from the list through a notification into the vector. Edits land in a private
 * copy, which is handed back only on OK.
 */
#include "host/diskspace/lights/disk_lights_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "host/render/dialog.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kUnnamed = -1;
constexpr int kColorColumnWidth = 110;
enum Column { kDiskColumn, kColorColumn };

// A label with an & has to stand right before its drop-down, because its access key moves the
// focus to the next control.
constexpr DialogControl kControls[] = {
    {ControlKind::kListView, IDC_DISK_LIGHTS_LIST, L"", {16, 16, 608, 236}, LVS_SINGLESEL | LVS_NOSORTHEADER},
    {ControlKind::kLabel, kUnnamed, N_(L"&Color:"), {16, 270, 56, 18}},
    {ControlKind::kDropDown, IDC_DISK_LIGHTS_COLOR, L"", {74, 264, 110, 28}},
    {ControlKind::kLabel, kUnnamed, N_(L"LED &duration:"), {202, 270, 112, 18}},
    {ControlKind::kDropDown, IDC_DISK_LIGHTS_DURATION, L"", {316, 264, 96, 28}},
    {ControlKind::kButton, IDC_DISK_LIGHTS_UP, N_(L"&Up"), {440, 264, 88, 28}},
    {ControlKind::kButton, IDC_DISK_LIGHTS_DOWN, N_(L"Dow&n"), {536, 264, 88, 28}},
    {ControlKind::kDefaultButton, IDOK, N_(L"OK"), {440, 320, 88, 28}},
    {ControlKind::kButton, IDCANCEL, N_(L"Cancel"), {536, 320, 88, 28}},
};

// Works on the caller's choices through references, so they must outlive it, and after a cancel
// they still hold the edits.
class DiskLightsDialog {
 public:
  explicit DiskLightsDialog(DiskLightChoices& choices) : lamps_(choices.lamps), duration_ms_(choices.durationMs) {
    dialog_.OnInit([this] { Initialize(); });
    dialog_.OnLayout([this](const RECT&, int) { SizeColumns(); });
    dialog_.OnCommand(IDC_DISK_LIGHTS_COLOR, CBN_SELCHANGE, [this] { TakeColor(); });
    dialog_.OnCommand(IDC_DISK_LIGHTS_DURATION, CBN_SELCHANGE, [this] {
      // A negative choice means that nothing is selected and must not index the table.
      if (const int choice = dialog_.Choice(IDC_DISK_LIGHTS_DURATION); choice >= 0) {
        duration_ms_ = kDiskLightDurationsMs[choice];
      }
    });
    dialog_.OnCommand(IDC_DISK_LIGHTS_UP, [this] { MoveSelected(-1); });
    dialog_.OnCommand(IDC_DISK_LIGHTS_DOWN, [this] { MoveSelected(1); });
  }

  bool Run(HWND owner) { return dialog_.RunModal(owner) == IDOK; }

 private:
  HWND List() const { return dialog_.Item(IDC_DISK_LIGHTS_LIST); }
  int SelectedRow() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }
  // Also turns away the -1 that SelectedRow gives when no row is selected.
  bool IsRow(int row) const { return row >= 0 && row < std::ssize(lamps_); }

  void Initialize() {
    ListView_SetExtendedListViewStyle(List(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    AddColumn(kDiskColumn, TranslateText(L"Disk"));
    AddColumn(kColorColumn, TranslateText(L"Color"));

    std::vector<std::wstring> colors, durations;
    for (const DiskLightColor& color : kDiskLightColors) colors.push_back(TranslateText(color.name));
    for (const int duration : kDiskLightDurationsMs) durations.push_back(std::to_wstring(duration) + L" ms");
    dialog_.SetChoices(IDC_DISK_LIGHTS_COLOR, colors, -1);
    dialog_.SetChoices(
        IDC_DISK_LIGHTS_DURATION, durations,
        static_cast<int>(std::ranges::find(kDiskLightDurationsMs, duration_ms_) - kDiskLightDurationsMs));
    for (const int id : {IDC_DISK_LIGHTS_COLOR, IDC_DISK_LIGHTS_UP, IDC_DISK_LIGHTS_DOWN}) {
      dialog_.Enable(id, !lamps_.empty());
    }
    // Comes after the drop-down has its colours, because selecting row 0 makes HandleMessage
    // choose one of them.
    FillDiskLightsList(0);
    SizeColumns();
  }

  void AddColumn(Column index, std::wstring title) {
    const LVCOLUMNW column = {.mask = LVCF_TEXT, .pszText = title.data()};
    ListView_InsertColumn(List(), index, &column);
  }

  void SizeColumns() {
    const int color_width = ScaleForDpi(kColorColumnWidth, dialog_.Dpi());
    // The disk column takes what the colours leave: a client width of 600 at 96 dpi gives 490 and
    // 110.
    ListView_SetColumnWidth(List(), kDiskColumn, Width(ClientRect(List())) - color_width);
    ListView_SetColumnWidth(List(), kColorColumn, color_width);
  }

  void FillDiskLightsList(int selected_row) {
    // Inserting rows and setting ticks raises change notifications. If they were handled, a fresh
    // row that is still unticked could clear the lamp's monitored flag before it is read for the
    // tick.
    filling_ = true;
    ListView_DeleteAllItems(List());
    for (int row = 0; IsRow(row); ++row) {
      const LVITEMW item = {.mask = LVIF_TEXT, .iItem = row, .pszText = lamps_[row].disk.name.data()};
      ListView_InsertItem(List(), &item);
      ListView_SetCheckState(List(), row, lamps_[row].monitored);
      ShowColor(row);
    }
    filling_ = false;
    // Runs with filling_ off again, so that the notification of this selection brings the colour
    // drop-down into line.
    ListView_SetItemState(List(), selected_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(List(), selected_row, FALSE);
  }

  void ShowColor(int row) {
    std::wstring name = TranslateText(kDiskLightColors[lamps_[row].color].name);
    ListView_SetItemText(List(), row, kColorColumn, name.data());
  }

  void TakeColor() {
    const int row = SelectedRow(), color = dialog_.Choice(IDC_DISK_LIGHTS_COLOR);
    if (!IsRow(row) || color < 0) return;
    lamps_[row].color = color;
    ShowColor(row);
  }

  void MoveSelected(int by) {
    const int row = SelectedRow();
    // Up on the first row asks for row -1 and Down on the last for one past the end. Both are
    // ignored.
    if (!IsRow(row) || !IsRow(row + by)) return;
    std::swap(lamps_[row], lamps_[row + by]);
    FillDiskLightsList(row + by);
  }

  MessageResult HandleMessage(const Message& message) {
    if (message.id != WM_NOTIFY || filling_) return std::nullopt;
    const auto& change = message.Data<NMLISTVIEW>();
    // Only the header is common to all notifications, so iItem is read after the id and the code
    // have matched. It can be -1 for a change to all rows, which IsRow refuses.
    if (change.hdr.idFrom != IDC_DISK_LIGHTS_LIST || change.hdr.code != LVN_ITEMCHANGED || !IsRow(change.iItem)) {
      return std::nullopt;
    }
    DiskLight& lamp = lamps_[change.iItem];
    lamp.monitored = ListView_GetCheckState(List(), change.iItem) != 0;
    if ((change.uNewState & LVIS_SELECTED) != 0) dialog_.SetChoice(IDC_DISK_LIGHTS_COLOR, lamp.color);
    return 0;
  }

  std::vector<DiskLight>& lamps_;
  int& duration_ms_;
  bool filling_ = false;
  // Declared last, so that the members its callbacks use exist before it and outlive it.
  Dialog dialog_{{.title = N_(L"Disk Lights"), .size = {640, 364}, .controls = kControls},
                 [this](const Message& message) { return HandleMessage(message); }};
};

}  // namespace

std::optional<DiskLightChoices> EditDiskLights(HWND owner, DiskLightChoices choices) {
  // The dialog is a temporary that edits this function's own copy and is gone before the copy is
  // returned.
  if (!DiskLightsDialog(choices).Run(owner)) return std::nullopt;
  return choices;
}

}  // namespace zorv::host
