// Turns a name or a path of the machine into a fragment of a device or metric id.
#pragma once

#include <string>
#include <string_view>

namespace zorv::providers {

// Lower-case words joined by dashes, then a hash that keeps apart texts differing only in case or punctuation.
std::string MakeStableIdSlug(std::string_view text);

}  // namespace zorv::providers
