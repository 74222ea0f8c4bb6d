// A scrolling window of cards whose controls are bound to the settings: each takes effect, and is saved, at once.
// The Settings page, the floating panel and the Colors window each show one. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <vector>

#include "host/pages/settings/settings_layout.h"
#include "host/render/paint_context.h"
#include "host/render/window.h"
#include "host/settings/settings_store.h"
#include "host/shell/settings_links.h"

namespace zorv::host {

struct SettingsServices {
  SettingsStore& settings;
  ITrayGadgets& gadgets;
  IReplacementSwitch& replacement;
};

class SettingsForm {
 public:
  using WindowMaker = std::function<HWND(const WindowOptions&, MessageHandler)>;
  using Cover = std::function<void(const PaintContext&, const RECT&)>;

  // The form must outlive its window, which `make_window` gives a parent. In a window that is as tall as the form,
  // the scroll bar goes when it is not needed; elsewhere it stays, disabled, so that the width never changes.
  SettingsForm(const SettingsServices& services, std::span<const SettingSection> sections,
               const WindowMaker& make_window, bool keeps_scroll_bar = true);
  SettingsForm(const SettingsForm&) = delete;
  SettingsForm& operator=(const SettingsForm&) = delete;

  HWND Window() const { return window_; }

  void SyncSettingsControls();
  // After a change of language, theme or DPI.
  void Restyle();

  int ScrollPosition() const { return scroll_; }
  void SetSettingsScrollPosition(int position);
  void ScrollToSectionOf(int control_id);
  // Takes a wheel message from over the form, so that it scrolls the page and never turns a list under the pointer.
  bool FilterWheel(const MSG& message);

  // Paints this in place of the cards and their controls; an empty one brings them back.
  void SetCover(Cover cover);

 private:
  struct Field {
    const SettingRow* row;
    HWND label = nullptr;
    HWND control = nullptr;
    HWND value = nullptr;
    std::vector<std::wstring> choices;
  };

  Field CreateField(const SettingRow& row);
  void SyncField(const Field& field) const;
  void LayOut();
  void PlaceControls();
  void ScrollIntoView(HWND control);
  void ScrollSettingsPage(UINT code);

  MessageResult HandleMessage(const Message& message);
  void HandleSettingsCommand(HWND control, UINT code);
  void HandleSlider(HWND control, UINT code);
  void Paint(HDC dc, const RECT& area) const;

  SettingsServices services_;
  std::span<const SettingSection> sections_;
  std::vector<Field> fields_;  // the rows of all sections, in order
  SettingsLayout layout_;
  int scroll_ = 0;
  Cover cover_;
  bool keeps_scroll_bar_;
  HWND window_ = nullptr;
};

}  // namespace zorv::host
