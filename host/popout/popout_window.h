// The popout: a small window of meters that floats on the desktop. It follows the settings for its mode, skin and
// opacity, and its clicks lead into the main window. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/popout/popout_menu.h"
#include "host/popout/popout_view.h"
#include "host/popout/skin_library.h"
#include "host/shell/animator.h"
#include "host/shell/feature_links.h"
#include "host/shell/page_host.h"

namespace zorv::host {

inline constexpr wchar_t kPopoutClass[] = L"ZORV.TaskManager.Popout";

struct PopoutLinks {
  IDeviceNavigator& devices;
  IProcessNavigator& processes;
  IProcessIcons& icons;
};

class PopoutWindow {
 public:
  PopoutWindow(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, const LiveHistory& history,
               PageHost& pages, Animator& animator, SkinLibrary& skins, PopoutMenu& menu, PopoutLinks links);

  // Makes, restacks or destroys the window for the mode. Call it once when the main window is up.
  void UpdatePopoutWindow();
  HWND Window() const { return window_.Get(); }  // null while it is off

 private:
  PopoutMode Mode() const { return settings_->Read(ui::kPopoutMode); }
  void ApplySettings(const AppSettings& before, const AppSettings& now);
  void Create();
  void Close();
  void PlacePopoutForSkin();
  void RememberPopoutBounds();
  std::optional<RECT> SavedBounds() const;
  void ApplyLook();
  void ApplyPopoutRegion();
  void ApplyPopoutAlpha();
  void Refresh();

  MessageResult HandleMessage(const Message& message);
  const PopoutLayout& Layout();
  void Paint();
  void LimitSize(MINMAXINFO& limits);
  void TrackHover(const Message& message);
  void PopoutInput(POINT point);
  void OpenPerformanceDeviceOfKind(core::DeviceKind kind);

  SettingsStore& settings_;
  const LiveHistory& history_;
  PageHost& pages_;
  Animator& animator_;
  SkinLibrary& skins_;
  PopoutMenu& menu_;
  PopoutLinks links_;

  PopoutView view_;
  DibSurface back_buffer_;
  std::vector<RECT> moving_;
  std::string placed_skin_id_;  // whose bounds the window has
  bool hovered_ = false;
  platform::OwnedWindow window_;  // last: its handler uses the rest
};

}  // namespace zorv::host
