// Menus in the current theme. User-interface thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "host/render/window.h"
#include "platform/owned.h"

namespace zorv::host {

struct MenuItemState {
  bool enabled = true;
  bool checked = false;
  bool radio = false;  // a dot in place of the tick
  bool isDefault = false;
};

// Fills a menu that something else owns. A shortcut after a tab is left as it is when the text is translated.
class MenuBuilder {
 public:
  explicit MenuBuilder(HMENU menu) : menu_(menu) {}

  void Add(int id, std::wstring_view english, const MenuItemState& state = {});
  void AddRaw(int id, std::wstring_view text, const MenuItemState& state = {});  // a name; "&" must be doubled
  void AddSeparator();                                                           // not at the top, nor after another
  MenuBuilder AddSubmenu(std::wstring_view english, bool enabled = true);
  void Clear();

  HMENU Handle() const { return menu_; }

 private:
  HMENU menu_;
};

class PopupMenu : public MenuBuilder {
 public:
  PopupMenu() : MenuBuilder(CreatePopupMenu()), owner_(Handle()) {}

  // The id chosen, or 0. Any window will do as the owner: it needs no menu code of its own.
  int Track(HWND owner, POINT screen_point, UINT alignment = TPM_LEFTALIGN | TPM_TOPALIGN) const;

 private:
  platform::OwnedMenu owner_;
};

// For a window with a menu bar: paints the bar and its menus, and answers mnemonics. Nothing for other messages.
MessageResult HandleMenuMessage(const Message& message);

}  // namespace zorv::host
