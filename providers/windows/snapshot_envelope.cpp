/*
 * Stamps a snapshot with the numbers and times of its pass, then adds the processor count, the
 * uptime and the identity of the running Windows. Facts that hold until a restart are read in the
 * first pass and kept in function-local statics; later passes only wrap them in readings with
 * their own provenance.
 */
#include "providers/windows/snapshot_envelope.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/model/clock.h"
#include "core/model/saturating.h"
#include "providers/windows/system/os_identity.h"
#include "providers/windows/system/processor_layout.h"

namespace zorv::providers {
namespace {

void FillBootFacts(core::SystemSnapshot& snapshot, const core::Provenance& provenance) {
  // Runs once, with the uptime of the first pass, so uptimeNs must already be set.
  static const std::optional<std::string> kLastShutdown = ReadLastShutdown(snapshot.uptimeNs);
  static const std::optional<bool> kFastStartup = ReadHibernateSettings();
  if (kLastShutdown) snapshot.lastShutdownReason = core::MakeMetricReadingFromText(*kLastShutdown, provenance);
  // An unknown setting is reported as unsupported, whereas an unknown shutdown reason leaves its
  // reading untouched.
  snapshot.fastStartupEnabled = kFastStartup
                                    ? core::MakeFlagReadingFromBool(*kFastStartup, provenance)
                                    : core::MakeMetricReadingWithStatus(core::ReadingStatus::kUnsupported, provenance);
}

void FillOsIdentity(core::SystemSnapshot& snapshot, const core::Provenance& provenance) {
  static const OsIdentity kIdentity = ReadOsIdentity();
  snapshot.osName = core::TextReadingOrUnavailable(provenance, kIdentity.productName);
  snapshot.osVersion = core::TextReadingOrUnavailable(provenance, kIdentity.displayVersion);
  snapshot.osBuild = core::TextReadingOrUnavailable(provenance, kIdentity.build);
}

}  // namespace

void FillSnapshotEnvelope(core::SystemSnapshot& snapshot, const core::SampleRequest& request,
                          std::int64_t pass_time_ns) {
  snapshot.sequence = request.sequence;
  snapshot.steadyTimeNs = pass_time_ns;
  // A clock set to before its epoch would give a negative time, which is held at zero.
  snapshot.wallTimeNs = std::max<std::int64_t>(core::WallNowNs(), 0);
  snapshot.intervalNs = request.intervalNs;
  snapshot.elapsedNs = request.elapsedNs;
  snapshot.logicalProcessorCount = ReadActiveProcessorCount();
  // Milliseconds to nanoseconds: 5,000 becomes 5,000,000,000. Must precede FillBootFacts, which
  // reads it.
  snapshot.uptimeNs = core::SaturatingMultiply(GetTickCount64(), core::kNsPerMillisecond);
  FillBootFacts(snapshot, core::MakeProvenance("windows.boot", request, pass_time_ns));
  FillOsIdentity(snapshot, core::MakeProvenance("windows.os", request, pass_time_ns));
}

}  // namespace zorv::providers
