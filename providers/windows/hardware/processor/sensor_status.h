// How a processor sensor library is doing, as a reading's status and as a capability.
#pragma once

#include <string>

#include "core/model/provider_status.h"
#include "core/model/reading.h"

namespace zorv::providers {

struct SensorStatus {
  core::ReadingStatus status;
  std::string text;

  core::CapabilityEntry AsCapability() const {
    using enum core::ReadingStatus;
    if (core::StatusIsCurrent(status)) return {core::Availability::kAvailable, text};
    if (status == kNotApplicable) return {core::Availability::kNotApplicable, text};
    if (status == kUnsupported) return {core::Availability::kUnavailable, text};
    if (status == kAccessDenied) return {core::Availability::kAccessDenied, text};
    return {core::Availability::kLimited, text};
  }
};

}  // namespace zorv::providers
