// The real program over a made-up machine with one of everything, for looking at what the test bench has no hardware
// for. It takes the program's own options. ZORV_SHOWCASE_PROCESSES and ZORV_SHOWCASE_PROCESSORS size the machine.
#include <cwchar>

#include "host/app/run_application.h"
#include "platform/environment.h"
#include "tests/support/full_machine.h"

namespace zorv::tests {
namespace {

int NumberFromEnvironment(const wchar_t* name, int fallback) {
  const int number = _wtoi(platform::EnvironmentVariable(name).c_str());
  return number > 0 ? number : fallback;
}

// Its processes do not exist, so every action finds its target gone.
class FullMachine final : public providers::PlatformServices,
                          core::ISnapshotSource,
                          core::IProcessResolver,
                          core::IActionBackend {
 public:
  core::ISnapshotSource& SnapshotSource() override { return *this; }
  core::IProcessResolver& ProcessResolver() override { return *this; }
  core::IActionBackend& ActionBackend() override { return *this; }
  core::CapabilityCatalogue DescribeCapabilities() override { return MakeFullMachineSnapshot()->capabilities; }
  core::ProcessOpenResources ReadProcessDetails(const core::ProcessKey&) override { return {}; }

 private:
  std::shared_ptr<core::SystemSnapshot> Collect(const core::SampleRequest& request) override {
    return MakeFullMachineSnapshot({.sequence = request.sequence,
                                    .processCount = NumberFromEnvironment(L"ZORV_SHOWCASE_PROCESSES", 120),
                                    .logicalProcessorCount = NumberFromEnvironment(L"ZORV_SHOWCASE_PROCESSORS", 16),
                                    .intervalNs = request.intervalNs,
                                    .frameState = &frame_state_});
  }
  void ResetSamplingState() override {}
  core::ResolveResult Resolve(const core::ProcessKey&) override { return {core::ResolveStatus::kGone}; }
  core::ActionResult Execute(const core::ResolvedProcess&, const core::ActionRequest&) override { return {}; }

  core::FrameBuilderState frame_state_;
};

}  // namespace
}  // namespace zorv::tests

int main() {
  std::vector<std::wstring> arguments = zorv::platform::SplitCommandLine(GetCommandLineW());
  arguments.erase(arguments.begin());
  return zorv::host::RunApplication(arguments, std::make_unique<zorv::tests::FullMachine>(), SW_SHOWNORMAL);
}
