#include "host/pages/system_info/section_list.h"

#include <windowsx.h>

#include <algorithm>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/control_ids.h"
#include "host/shell/list_box.h"

namespace zorv::host {
namespace {

constexpr int kEntryHeight = 34;
constexpr int kHeadingHeight = 28;

}  // namespace

SectionList::SectionList(MessageRouter& messages, PageHost& pages, std::function<void()> on_choice)
    : on_choice_(std::move(on_choice)),
      window_(pages.CreatePageControl(
          {.className = L"LISTBOX", .style = kListBoxStyle | LBS_OWNERDRAWVARIABLE, .id = IDC_SYSTEM_INFO_SECTIONS},
          [](const Message& message) { return EraseListBox(message, CurrentTheme().WindowColor()); })) {
  messages.OnControl(IDC_SYSTEM_INFO_SECTIONS, [this](const Message& message) { return HandleNotification(message); });
  pages.OnRestyle([this] { entries_.clear(); });  // the next refresh measures and translates them anew
}

void SectionList::SetSystemInfoCategories(const std::vector<SystemInfoCategory>& tree) {
  std::vector<Entry> entries;
  for (const SystemInfoCategory& category : tree) {
    for (const SystemInfoNode& section : category.sections) {
      entries.push_back({section.name, section.value, &section == &category.sections.front() ? category.name : L""});
    }
  }
  if (entries == entries_) return;
  entries_ = std::move(entries);

  auto chosen = std::ranges::find(entries_, chosen_id_, &Entry::id);
  if (chosen == entries_.end()) chosen = entries_.begin();
  chosen_id_ = entries_.empty() ? L"" : chosen->id;
  std::vector<std::wstring> titles;
  for (const Entry& entry : entries_) titles.push_back(TranslateText(entry.title));
  FillListBox(window_, titles, static_cast<int>(chosen - entries_.begin()));
}

void SectionList::Choose(std::wstring_view id) {
  chosen_id_ = id;
  if (const auto chosen = std::ranges::find(entries_, chosen_id_, &Entry::id); chosen != entries_.end())
    ListBox_SetCurSel(window_, static_cast<int>(chosen - entries_.begin()));
}

MessageResult SectionList::HandleNotification(const Message& message) {
  if (message.id == WM_MEASUREITEM) {
    auto& item = message.Data<MEASUREITEMSTRUCT>();
    const bool has_heading = item.itemID < entries_.size() && !entries_[item.itemID].category.empty();
    item.itemHeight = ScaleForDpi(kEntryHeight + (has_heading ? kHeadingHeight : 0), WindowDpi(window_));
  } else if (message.id == WM_DRAWITEM) {
    PaintEntry(message.Data<DRAWITEMSTRUCT>());
  } else if (message.id == WM_COMMAND && HIWORD(message.wParam) == LBN_SELCHANGE) {
    if (const auto index = static_cast<std::size_t>(ListBoxSelection(window_)); index < entries_.size()) {
      chosen_id_ = entries_[index].id;
      on_choice_();
    }
  }
  return TRUE;
}

void SectionList::PaintEntry(const DRAWITEMSTRUCT& item) const {
  if (item.itemID >= entries_.size()) return;
  const Entry& entry = entries_[item.itemID];
  const BufferedDc buffer(item.hDC, item.rcItem);
  const PaintContext context{buffer.Get(), WindowDpi(window_)};
  const Theme& theme = context.theme;

  RECT heading = item.rcItem;
  const RECT row = TakeBottom(heading, context.Scale(kEntryHeight));
  FillSolid(context.dc, heading, theme.WindowColor());
  DrawTextClipped(context.dc, entry.category, Inset(heading, context.Scale(16), 0),
                  {context.fonts.bodyStrong, theme.SecondaryTextColor()});
  PaintListItemBackground(context, row, item.itemState, theme.WindowColor());
  DrawTextClipped(context.dc, entry.title, Offset(Inset(row, context.Scale(14), 0), context.Scale(8), 0),
                  {context.fonts.body, theme.TextColor()});
}

}  // namespace zorv::host
