// The one owner of everything that Windows wants handed back: a value, and the function that releases it.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <wrl/client.h>

#include <type_traits>
#include <utility>

namespace zorv::platform {

template <typename T, auto Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T value) : value_(value) {}
  Owned(Owned&& other) noexcept : value_(other.Detach()) {}
  Owned& operator=(Owned&& other) noexcept {
    Reset(other.Detach());
    return *this;
  }
  ~Owned() { Reset(); }

  // Windows has two ways of saying "no handle"; both count as empty.
  explicit operator bool() const {
    if constexpr (std::is_same_v<T, HANDLE>) {
      if (value_ == INVALID_HANDLE_VALUE) return false;
    }
    return value_ != T{};
  }
  T Get() const { return value_; }
  T operator->() const { return value_; }

  // For a call that returns the value through a pointer.
  T* Put() {
    Reset();
    return &value_;
  }
  [[nodiscard]] T Detach() { return std::exchange(value_, T{}); }

  // Leaves the thread's last error alone, so that cleaning up never hides why something failed.
  void Reset(T value = T{}) {
    if (*this) {
      const DWORD error = GetLastError();
      Release(value_);
      SetLastError(error);
    }
    value_ = value;
  }

 private:
  T value_{};
};

using OwnedHandle = Owned<HANDLE, CloseHandle>;
using OwnedFindHandle = Owned<HANDLE, FindClose>;
using OwnedLibrary = Owned<HMODULE, FreeLibrary>;
using OwnedKey = Owned<HKEY, RegCloseKey>;
using OwnedIcon = Owned<HICON, DestroyIcon>;
using OwnedMenu = Owned<HMENU, DestroyMenu>;
using OwnedWindow = Owned<HWND, DestroyWindow>;
using OwnedDc = Owned<HDC, DeleteDC>;
using OwnedBitmap = Owned<HBITMAP, DeleteObject>;
using OwnedBrush = Owned<HBRUSH, DeleteObject>;
using OwnedFont = Owned<HFONT, DeleteObject>;
using OwnedPen = Owned<HPEN, DeleteObject>;
using OwnedRegion = Owned<HRGN, DeleteObject>;
template <typename Pointer>
using OwnedLocal = Owned<Pointer, LocalFree>;
template <typename Pointer>
using OwnedTaskMemory = Owned<Pointer, CoTaskMemFree>;

using Microsoft::WRL::ComPtr;

// COM on the calling thread, for as long as the object lives.
class ComApartment {
 public:
  explicit ComApartment(DWORD model) : result_(CoInitializeEx(nullptr, model)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

  HRESULT Result() const { return result_; }
  // A thread that is already in the other kind of apartment can use COM all the same.
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace zorv::platform
