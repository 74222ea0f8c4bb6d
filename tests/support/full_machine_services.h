// The made-up machine as a platform to sample. Its processes do not exist, so every action finds its target gone.
#pragma once

#include "core/sampling/platform_services.h"
#include "tests/support/full_machine.h"

namespace zorv::tests {

// Turns a generated snapshot into a platform that code can sample. One object hands itself out as
// snapshot source, process resolver and action backend, so the references it returns last as long
// as it does. A collection copies the request's sequence and interval into the kept options and
// builds the snapshot from them, while the frame state carries over between collections.
class FullMachineServices final : public providers::PlatformServices,
                                  core::ISnapshotSource,
                                  core::IProcessResolver,
                                  core::IActionBackend {
 public:
  explicit FullMachineServices(const FullMachineOptions& options = {}) : options_(options) {
    // Overrides a pointer the caller may have set, so the state belongs to this object.
    options_.frameState = &frame_state_;
  }

  core::ISnapshotSource& SnapshotSource() override { return *this; }
  core::IProcessResolver& ProcessResolver() override { return *this; }
  core::IActionBackend& ActionBackend() override { return *this; }
  core::CapabilityCatalogue DescribeCapabilities() override { return MakeFullMachineSnapshot()->capabilities; }
  core::ProcessOpenResources ReadProcessDetails(const core::ProcessKey&) override { return {}; }

 private:
  std::shared_ptr<core::SystemSnapshot> Collect(const core::SampleRequest& request) override {
    options_.sequence = request.sequence;
    options_.intervalNs = request.intervalNs;
    return MakeFullMachineSnapshot(options_);
  }
  void ResetSamplingState() override {}
  core::ResolveResult Resolve(const core::ProcessKey&) override { return {core::ResolveStatus::kGone}; }
  core::ActionResult Execute(const core::ResolvedProcess&, const core::ActionRequest&) override { return {}; }

  FullMachineOptions options_;
  core::FrameBuilderState frame_state_;
};

}  // namespace zorv::tests
