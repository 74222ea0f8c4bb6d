// WMI queries, as plain functions. Includes no Windows header. For one thread, which has COM initialised for as long
// as any of these objects lives.
#pragma once

#include <functional>
#include <string>
#include <variant>

namespace zorv::providers {

// Arrays, booleans and nulls count as missing. WMI delivers 64-bit numbers as text.
using WmiValue = std::variant<std::monostate, double, std::wstring>;
using WmiObject = std::function<WmiValue(const wchar_t* property)>;

enum class WmiPause { kTimedOut, kDone, kFailed };
// Waits a quarter of a second at most for the next object.
using WmiCursor = std::function<std::variant<WmiObject, WmiPause>()>;

// Gives an empty cursor for a query that WMI refuses.
using WmiConnection = std::function<WmiCursor(const wchar_t* query)>;

// Empty on failure.
WmiConnection ConnectWmi(const wchar_t* name_space);

}  // namespace zorv::providers
