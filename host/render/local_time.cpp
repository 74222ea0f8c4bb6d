#include "host/render/local_time.h"

#include <windows.h>

#include <iterator>

namespace zorv::host {

std::wstring FormatLocalFileTime(std::uint64_t ticks) {
  if (ticks == 0) return {};
  const FILETIME file_time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc, local;
  wchar_t date[64], time[64];
  const bool formatted =
      FileTimeToSystemTime(&file_time, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) &&
      GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, std::size(date), nullptr) &&
      GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, time, std::size(time));
  return formatted ? std::wstring(date) + L' ' + time : L"";
}

}  // namespace zorv::host
