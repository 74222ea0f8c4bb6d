// The settings that choose colours.
#pragma once

namespace zorv::host {

enum class ThemeSetting { kSystem = 0, kLight = 1, kDark = 2 };
enum class DisplayMode { kColor = 0, kMono = 1, kGreen = 2, kAmber = 3, kBlue = 4 };
enum class VfdTextSetting { kAutomatic = 0, kAmber = 1, kGreen = 2, kBlue = 3 };
enum class TemperatureUnit { kCelsius = 0, kFahrenheit = 1 };

}  // namespace zorv::host
