/*
 * Wraps WMI's COM interfaces in nested functions. ConnectWmi gives one that runs a query, which
 * gives a cursor, which gives an object or the reason why there is none. Each function holds its
 * own reference to its COM interface, so an object stays readable after its cursor is gone. Failed
 * calls come back as empty functions, kFailed or a missing value.
 */
#include "providers/windows/hardware/storage/wmi_query.h"

#include <windows.h>

#include <oleauto.h>
#include <wbemidl.h>

#include "platform/owned.h"

namespace zorv::providers {
namespace {

using platform::ComPtr;
using OwnedBstr = platform::Owned<BSTR, SysFreeString>;

WmiValue ToWmiValue(const VARIANT& value) {
  // A double holds whole numbers exactly up to 2^53; larger ones are rounded.
  const auto number = [](auto held) { return static_cast<double>(held); };
  switch (value.vt) {
    case VT_I1:
      // Whether plain char is signed depends on the compiler's settings. The cast makes the byte
      // 0xFF read as -1 under either.
      return number(static_cast<signed char>(value.cVal));
    case VT_UI1:
      return number(value.bVal);
    case VT_I2:
      return number(value.iVal);
    case VT_UI2:
      return number(value.uiVal);
    case VT_I4:
      return number(value.lVal);
    case VT_UI4:
      return number(value.ulVal);
    case VT_I8:
      return number(value.llVal);
    case VT_UI8:
      return number(value.ullVal);
    case VT_R4:
      return number(value.fltVal);
    case VT_R8:
      return number(value.dblVal);
    case VT_BSTR:
      // A null BSTR stands for an empty string. Taking the stored length keeps any nulls inside
      // the text.
      return value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
    default:
      return {};
  }
}

WmiValue ReadProperty(IWbemClassObject& object, const wchar_t* name) {
  VARIANT value{};
  // Clears the variant after the return value has been built, so the text is copied before its
  // BSTR is freed. The zeroed variant is VT_EMPTY, which may be cleared even if Get failed.
  const platform::Owned<VARIANT*, VariantClear> clear(&value);
  return SUCCEEDED(object.Get(name, 0, &value, nullptr, nullptr)) ? ToWmiValue(value) : WmiValue();
}

std::variant<WmiObject, WmiPause> NextObject(IEnumWbemClassObject& objects) {
  constexpr long kPatienceMs = 250;
  ComPtr<IWbemClassObject> object;
  ULONG count = 0;
  const HRESULT result = objects.Next(kPatienceMs, 1, object.GetAddressOf(), &count);
  if (FAILED(result)) return WmiPause::kFailed;
  // kTimedOut means that the caller may ask again, while kDone ends the query.
  if (count == 0 || !object) return result == WBEM_S_TIMEDOUT ? WmiPause::kTimedOut : WmiPause::kDone;
  return WmiObject([object](const wchar_t* name) { return ReadProperty(*object.Get(), name); });
}

WmiCursor RunQuery(IWbemServices& services, const wchar_t* query) {
  const OwnedBstr language(SysAllocString(L"WQL")), text(SysAllocString(query));
  ComPtr<IEnumWbemClassObject> objects;
  // ExecQuery returns before the results are ready, so an error in the query may only show up as
  // kFailed from the cursor. The waiting happens in NextObject, in short steps between which a
  // caller can stop.
  if (FAILED(services.ExecQuery(language.Get(), text.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                nullptr, objects.GetAddressOf()))) {
    return {};
  }
  return [objects] { return NextObject(*objects.Get()); };
}

}  // namespace

WmiConnection ConnectWmi(const wchar_t* name_space) {
  ComPtr<IWbemLocator> locator;
  ComPtr<IWbemServices> services;
  const OwnedBstr path(SysAllocString(name_space));
  // The order matters: the locator makes the connection, and the blanket is then set on the
  // resulting proxy so that WMI may act as the caller. The first failure skips the rest, so no
  // call goes through a null pointer.
  if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                              reinterpret_cast<void**>(locator.GetAddressOf()))) ||
      FAILED(locator->ConnectServer(path.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    services.GetAddressOf())) ||
      FAILED(CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE))) {
    return {};
  }
  return [services](const wchar_t* query) { return RunQuery(*services.Get(), query); };
}

}  // namespace zorv::providers
