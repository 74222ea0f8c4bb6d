/*
 * Runs one owner-drawn list box on behalf of a changing owner. Fill names the owner, after which
 * selection changes, item painting and the list's own input are passed to it. Selecting a page
 * drops the owner and empties the list, so a page has to call Fill after that point; until then
 * notifications go unanswered.
 */
#include "host/shell/side_list.h"

#include <windowsx.h>

#include <algorithm>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/shell/control_ids.h"
#include "host/shell/list_box.h"

namespace zorv::host {
namespace {

constexpr int kNarrowest = 150;
constexpr int kWidest = 250;

}  // namespace

SideList::SideList(MessageRouter& messages, PageHost& pages) {
  window_ = pages.CreatePageControl(
      {.className = L"LISTBOX", .style = kListBoxStyle | LBS_OWNERDRAWFIXED, .id = IDC_SIDE_LIST},
      [this](const Message& message) {
        if (const MessageResult erased = EraseListBox(message, CurrentTheme().WindowColor())) return erased;
        return owner_ ? owner_->HandleListInput(message) : std::nullopt;
      });
  messages.OnControl(IDC_SIDE_LIST, [this](const Message& message) { return HandleNotification(message); });
  // Messages that arrive during shutdown then find no owner to call.
  messages.OnShutdown([this] { owner_ = nullptr; });
  pages.OnPageSelected([this] {
    owner_ = nullptr;
    ListBox_ResetContent(window_);
  });
}

void SideList::Fill(ISideListOwner& owner, std::span<const std::wstring> titles, int selected) {
  constexpr int kTallestItem = 255;  // the list box's limit
  owner_ = &owner;
  // Items share one height in a fixed owner-drawn list, so setting it for index 0 sets it for all.
  // An owner asking for 100 DIPs at 288 DPI would need 300 pixels and gets 255.
  ListBox_SetItemHeight(window_, 0, std::min(kTallestItem, ScaleForDpi(owner.ItemHeight(), WindowDpi(window_))));
  FillListBox(window_, titles, selected);
}

int SideList::Count() const { return ListBox_GetCount(window_); }
int SideList::Selected() const { return ListBoxSelection(window_); }
// LB_SETCURSEL sends no LBN_SELCHANGE, so the owner's OnItemSelected isn't called for a selection
// made here.
void SideList::Select(int index) { ListBox_SetCurSel(window_, index); }
void SideList::Invalidate() { InvalidateRect(window_, nullptr, FALSE); }

// A quarter of the area, within limits: at 96 DPI an area 800 wide gives 200, one of 400 gives 150
// and one of 1200 gives 250.
RECT SideList::Place(RECT area, int dpi) {
  const int width = std::clamp(Width(area) / 4, ScaleForDpi(kNarrowest, dpi), ScaleForDpi(kWidest, dpi));
  PlaceWindow(window_, TakeLeft(area, width));
  return area;
}

MessageResult SideList::HandleNotification(const Message& message) {
  if (!owner_) return std::nullopt;
  if (message.id == WM_COMMAND) {
    if (HIWORD(message.wParam) == LBN_SELCHANGE && Selected() >= 0) owner_->OnItemSelected(Selected());
    return 0;
  }
  if (message.id != WM_DRAWITEM) return std::nullopt;
  const auto& item = message.Data<DRAWITEMSTRUCT>();
  // An empty list box that has the focus asks for item -1 to be drawn; there is no such item to
  // hand to the owner.
  if (const auto index = static_cast<int>(item.itemID); index >= 0) {
    const BufferedDc buffer(item.hDC, item.rcItem);
    const PaintContext context{buffer.Get(), WindowDpi(window_)};
    PaintListItemBackground(context, item.rcItem, item.itemState, context.theme.WindowColor());
    owner_->PaintItem(context, item.rcItem, index, item.itemState & ODS_SELECTED);
  }
  return TRUE;
}

}  // namespace zorv::host
