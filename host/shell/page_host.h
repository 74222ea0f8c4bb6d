// The page area of the main window: which page is current, and which of the area's windows are showing.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/glyphs.h"
#include "host/render/theme.h"
#include "host/render/ui_fonts.h"
#include "host/render/window.h"
#include "host/settings/page_index.h"
#include "host/shell/message_router.h"
#include "host/shell/page.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {

const wchar_t* PageName(PageIndex page);  // English
Glyph PageGlyph(PageIndex page);

class PageHost {
 public:
  PageHost(MessageRouter& messages, SnapshotFeed& snapshots);

  HWND Window() const { return messages_.Window(); }

  // A page adds itself when it is constructed.
  void AddPage(PageIndex index, IPage& page);

  void SelectPage(PageIndex index);
  PageIndex CurrentPage() const { return current_; }
  PageIndex PreviousPage() const { return previous_; }
  IPage* Current() const { return entered_; }
  void RefreshPage();
  void RefreshIfCurrent(const IPage& page);

  const std::wstring& SearchText() const { return search_text_; }
  void SetSearchText(std::wstring text);

  // A hidden child of the main window that belongs to the page area: it follows the font, the theme and the
  // language of its caption. Make a page's controls on its first Enter, so that start-up does not pay for them.
  HWND CreatePageControl(WindowOptions options, MessageHandler handler = {});
  // Shows exactly these page controls, and hides the others. The first that can take the focus gets it when the page
  // is selected.
  void ShowPageControls(std::span<const HWND> controls);
  void ShowPageControls(std::initializer_list<HWND> controls) { ShowPageControls(std::span(controls)); }
  // A title and a message, both English, in place of the page's content. `also` stay on screen, and `button`, if
  // given, is placed under the message.
  void ShowTableStatus(std::wstring_view title, std::wstring_view message, std::span<const HWND> also = {},
                       HWND button = nullptr);

  void SetArea(const RECT& area);
  // Asks the current page for its layout again.
  void LayoutPage();
  // Fonts and captions after a change of DPI, theme or language; then the page is laid out and refreshed.
  void Restyle();

  void OnPageSelected(std::function<void()> observer);
  void OnLayout(std::function<void(const PageLayout&)> observer);
  void OnRestyle(std::function<void()> observer);
  // The page's commands or the search text may have changed.
  void OnCommandsChanged(std::function<void()> observer);
  void UpdateCommandStrip();

  // While a table's menu for its rows is open, snapshots leave the page as it is: the menu stands for the rows that it
  // opened on. Set before the menu opens; it ends with the menu's loop, or when cleared. Every other loop, a menu of
  // the menu bar, a graph's menu, a dialog, moving or sizing the window, shows each snapshot as it comes.
  void SetContextMenuOpen(bool open) { context_menu_open_ = open; }
  bool IsContextMenuOpen() const { return context_menu_open_; }

  void FocusContent();

 private:
  struct PageControl {
    HWND window;
    std::wstring caption;
  };

  HWND CreateStatusText(int id, HFONT UiFonts::* font, COLORREF (Theme::*color)() const);
  void CatchUp();
  void LayoutStatus();

  MessageRouter& messages_;
  std::array<IPage*, kPageCount> pages_{};
  IPage* entered_ = nullptr;
  PageIndex current_ = PageIndex::kSummary;
  PageIndex previous_ = PageIndex::kSummary;
  std::wstring search_text_;
  RECT area_{};
  RECT content_{};
  std::vector<PageControl> controls_;
  std::vector<HWND> shown_;
  HWND status_title_ = nullptr;
  HWND status_message_ = nullptr;
  HWND status_button_ = nullptr;
  bool context_menu_open_ = false;
  bool missed_snapshot_ = false;
  std::vector<std::function<void()>> page_observers_, restyle_observers_, command_observers_;
  std::vector<std::function<void(const PageLayout&)>> layout_observers_;
};

}  // namespace zorv::host
