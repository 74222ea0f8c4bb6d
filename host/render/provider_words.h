// The providers know no language but English, and put their own words ("AC Power", "Board power") into the same fields
// as names from the machine. This tells the two apart. Usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace zorv::host {

// Translates one of the providers' words, also with a number after it ("Temperature Sensor 2"). Any other text is only
// widened.
std::wstring TranslateProviderWord(std::string_view text);

}  // namespace zorv::host
