// A list view of names and values. The rows stay here and the control only asks for those that it shows, so new
// figures cost one repaint and leave the scroll position and the selection alone. User-interface thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "host/render/window.h"
#include "host/tools/inspector/inspector_model.h"

namespace zorv::host {

class InspectorList {
 public:
  static constexpr DWORD kStyle = LVS_OWNERDATA | LVS_NOSORTHEADER;

  // The control has kStyle and is empty.
  void Attach(HWND list);
  void SetTitles(const wchar_t* english_name, const wchar_t* english_value) const;
  // Shares the control's width between the columns.
  void FitColumns(int dpi) const;

  void SetRows(InspectorRows rows);
  // The selected rows, or else all, as lines of name=value.
  std::wstring AssignmentsText() const;

  // For the messages of the control's parent.
  MessageResult HandleNotification(const Message& message);

 private:
  int FindName(std::wstring_view typed, std::size_t start) const;  // -1 for none

  HWND list_ = nullptr;
  InspectorRows rows_;
};

}  // namespace zorv::host
