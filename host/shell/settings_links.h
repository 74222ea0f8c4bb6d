// What the Settings page asks of the features whose switches it carries. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

namespace zorv::host {

// Standing in for the system's own monitor: a state of the machine rather than a setting.
class IReplacementSwitch {
 public:
  virtual ~IReplacementSwitch() = default;

  virtual bool IsReplacementEnabled() const = 0;
  // Asks for elevation and waits, and tells the user when it cannot be done.
  virtual void RequestReplacement(HWND owner, bool enabled) = 0;
};

class ITrayGadgets {
 public:
  virtual ~ITrayGadgets() = default;

  virtual std::wstring ChosenGadgetNames() const = 0;
  virtual void ShowTrayMeterMenu(HWND owner, POINT screen_point) = 0;
};

}  // namespace zorv::host
