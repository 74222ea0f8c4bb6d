#include "host/tools/inspector/inspector_list.h"

#include <algorithm>

#include "host/render/dpi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

enum Column { kName, kValue };

constexpr int kNameWidth = 150;
constexpr int kNarrowestValue = 120;
constexpr int kScrollBarRoom = 24;

}  // namespace

void InspectorList::Attach(HWND list) {
  list_ = list;
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (const int index : {kName, kValue}) {
    const LVCOLUMNW column{.mask = LVCF_SUBITEM, .iSubItem = index};
    ListView_InsertColumn(list_, index, &column);
  }
}

void InspectorList::SetTitles(const wchar_t* english_name, const wchar_t* english_value) const {
  for (const int index : {kName, kValue}) {
    std::wstring title = TranslateText(index == kName ? english_name : english_value);
    const LVCOLUMNW column{.mask = LVCF_TEXT, .pszText = title.data()};
    ListView_SetColumn(list_, index, &column);
  }
}

void InspectorList::FitColumns(int dpi) const {
  const int rest = Width(WholeRect(list_)) - ScaleForDpi(kNameWidth + kScrollBarRoom, dpi);
  ListView_SetColumnWidth(list_, kName, ScaleForDpi(kNameWidth, dpi));
  ListView_SetColumnWidth(list_, kValue, std::max(rest, ScaleForDpi(kNarrowestValue, dpi)));
}

void InspectorList::SetRows(InspectorRows rows) {
  if (rows == rows_) return;
  const std::size_t count_before = std::exchange(rows_, std::move(rows)).size();
  // A list that shrinks while scrolled would go on showing the empty space below its rows.
  if (rows_.size() != count_before) {
    ListView_SetItemCountEx(list_, rows_.size(), rows_.size() > count_before ? LVSICF_NOSCROLL : 0);
  }
  InvalidateRect(list_, nullptr, FALSE);
}

std::wstring InspectorList::AssignmentsText() const {
  const bool all = ListView_GetSelectedCount(list_) == 0;
  std::wstring text;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (all || ListView_GetItemState(list_, i, LVIS_SELECTED)) text += rows_[i].name + L'=' + rows_[i].value + L"\r\n";
  }
  return text;
}

MessageResult InspectorList::HandleNotification(const Message& message) {
  if (message.id != WM_NOTIFY || message.Data<NMHDR>().hwndFrom != list_) return std::nullopt;
  if (message.Data<NMHDR>().code == LVN_ODFINDITEMW) {
    const auto& find = message.Data<NMLVFINDITEMW>();
    return find.lvfi.flags & LVFI_STRING ? FindName(find.lvfi.psz, std::max(find.iStart, 0)) : -1;
  }
  if (message.Data<NMHDR>().code != LVN_GETDISPINFOW) return std::nullopt;
  LVITEMW& item = message.Data<NMLVDISPINFOW>().item;
  if (item.mask & LVIF_TEXT && static_cast<std::size_t>(item.iItem) < rows_.size()) {
    const InspectorRow& row = rows_[item.iItem];
    lstrcpynW(item.pszText, (item.iSubItem == kName ? row.name : row.value).c_str(), item.cchTextMax);
  }
  return 0;
}

int InspectorList::FindName(std::wstring_view typed, std::size_t start) const {
  const std::wstring prefix = ToLowerText(typed);
  for (std::size_t step = 0; step < rows_.size(); ++step) {
    const std::size_t index = (start + step) % rows_.size();
    if (ToLowerText(rows_[index].name).starts_with(prefix)) return static_cast<int>(index);
  }
  return -1;
}

}  // namespace zorv::host
