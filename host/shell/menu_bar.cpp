#include "host/shell/menu_bar.h"

#include <algorithm>
#include <ranges>

#include "host/render/translation.h"

namespace zorv::host {
namespace {

struct MenuTitle {
  const wchar_t* text;
  MenuSlot first;
  MenuSlot last;
};

constexpr MenuTitle kTitles[] = {
    {N_(L"&File"), MenuSlot::kFileRunNewTask, MenuSlot::kFileExit},
    {N_(L"&View"), MenuSlot::kViewTable, MenuSlot::kViewScreensaver},
    {N_(L"&Performance"), MenuSlot::kPerformance, MenuSlot::kPerformance},
    {N_(L"&Benchmarks"), MenuSlot::kBenchmarks, MenuSlot::kBenchmarks},
    {N_(L"&Disk Space"), MenuSlot::kDiskSpace, MenuSlot::kDiskSpace},
    {N_(L"&Help"), MenuSlot::kHelpUpdates, MenuSlot::kHelpAbout},
};

constexpr MenuSlot kStartsGroup[] = {MenuSlot::kViewSampling,  MenuSlot::kFileExport,      MenuSlot::kFileExit,
                                     MenuSlot::kViewWindow,    MenuSlot::kViewDisplayMode, MenuSlot::kViewPopout,
                                     MenuSlot::kViewDiskLights};

auto SectionsOf(const auto& sections, const MenuTitle& title) {
  return std::ranges::subrange(sections.lower_bound(title.first), sections.upper_bound(title.last));
}

}  // namespace

std::wstring NthItemShortcut(int number) { return FormatPlaceholders(N_(L"Ctrl+Alt+%1"), {std::to_wstring(number)}); }

MenuBar::MenuBar(MessageRouter& messages) : messages_(messages) {
  messages.OnMessage(WM_INITMENUPOPUP,
                     [this](const Message& message) { FillMenu(reinterpret_cast<HMENU>(message.wParam)); });
  SubclassWindow(messages.Window(), HandleMenuMessage);
  // A window destroys the menu that it has, and this one has an owner already.
  messages.OnShutdown([this] {
    ShowWindow(messages_.Window(), SW_HIDE);
    SetVisible(false);
  });
}

void MenuBar::Add(MenuSlot slot, std::function<void(MenuBuilder&)> fill) { sections_[slot] = std::move(fill); }

void MenuBar::AddCommand(MenuSlot slot, int id, const wchar_t* english, std::function<void()> action) {
  Add(slot, [id, english](MenuBuilder& menu) { menu.Add(id, english); });
  messages_.OnCommand(id, std::move(action));
}

void MenuBar::BuildMainMenu() {
  const platform::OwnedMenu previous = std::exchange(bar_, platform::OwnedMenu(CreateMenu()));
  MenuBuilder bar(bar_.Get());
  titles_.clear();
  for (std::size_t i = 0; i < std::size(kTitles); ++i) {
    if (!SectionsOf(sections_, kTitles[i]).empty()) titles_[bar.AddSubmenu(kTitles[i].text).Handle()] = i;
  }
  SetVisible(visible_);
}

void MenuBar::SetVisible(bool visible) {
  visible_ = visible;
  SetMenu(messages_.Window(), visible ? bar_.Get() : nullptr);
}

void MenuBar::FillMenu(HMENU menu) {
  const auto title = titles_.find(menu);
  if (title == titles_.end()) return;
  MenuBuilder builder(menu);
  builder.Clear();
  for (const auto& [slot, fill] : SectionsOf(sections_, kTitles[title->second])) {
    if (std::ranges::count(kStartsGroup, slot) != 0) builder.AddSeparator();
    fill(builder);
  }
}

}  // namespace zorv::host
