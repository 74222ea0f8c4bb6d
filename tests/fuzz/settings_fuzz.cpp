// Any bytes give settings that can be used, and that writing and reading again leaves as they are.
#include <cstdint>
#include <cstdlib>

#include "host/settings/settings_json.h"

namespace {

using namespace zorv::host;

void Require(bool condition) {
  if (!condition) std::abort();
}

void ReadEveryForm(const AppSettings& settings) {
  Require(settings.SidebarWidth() >= 1);
  Require(settings.DisplaySaturation() >= 0 && settings.DisplaySaturation() <= 2);
  Require(CanBeStartPage(settings.StartPage()));
  Require(settings.Read(ui::kServicesSort).value_or(StoredSort{}).column < ui::kServicesSort.columnCount);
  if (const auto placement = settings.MainWindowPlacement()) {
    Require(ParseMainWindowPlacement(FormatMainWindowPlacement(*placement)) == placement);
  }
  if (const auto bounds = ParsePopoutBoundsBySkin(settings.GetUiString(ui::kPopoutBoundsBySkin))) {
    Require(ParsePopoutBoundsBySkin(FormatPopoutBoundsBySkin(*bounds)) == bounds);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SettingsReadResult result = ReadSettings({reinterpret_cast<const char*>(data), size});
  if (result.status == SettingsReadStatus::kCorrupt) Require(result.settings == AppSettings{});
  ReadEveryForm(result.settings);

  // A longer text can hold so many values that, with the typed keys added, it passes the reader's limits.
  if (size < 4096) Require(ReadSettings(WriteSettings(result.settings)).settings == result.settings);
  return 0;
}
