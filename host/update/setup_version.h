// A signature says who made a file, not what it is. The version resource, which the signature covers, keeps an older
// installer or another of the publisher's programs from passing as the release. Usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace zorv::host {

bool CheckSetupVersionInfo(const std::wstring& path, std::string_view expected_version);

}  // namespace zorv::host
