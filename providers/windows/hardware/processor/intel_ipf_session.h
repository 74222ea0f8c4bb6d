// The process's one session with Intel Dynamic Tuning, and every call into ipfcore.dll. Any of those calls may hang,
// so only the client's worker makes them; Faulted alone is for other threads.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/abi/intel_ipf.h"
#include "platform/fault_guard.h"
#include "providers/windows/hardware/processor/intel_ipf_client.h"

namespace zorv::providers {

class IpfSession {
 public:
  // Loads, initialises and connects, as far as that is still to do. kReading and kNoParticipants mean connected.
  IpfClientState ConnectIntelIpf();
  IpfPoll PollIpfTemperatures();
  // The library stays loaded and initialised.
  void CloseIpfSession();

  bool Faulted() const { return latch_.Faulted(); }

 private:
  // Nothing when the step succeeded.
  using Failure = std::optional<IpfClientState>;

  Failure LoadIpfCore();
  Failure InitializeIpfCore();
  Failure OpenSession();
  template <typename Call>
  Failure CallOrFail(std::string_view name, IpfClientState failure, Call call);
  IpfClientState ReportFault() const;

  std::mutex mutex_;  // a worker that was given up on may still be in here when the next one starts
  platform::FaultLatch latch_;
  HMODULE module_ = nullptr;  // never unloaded: it runs threads of its own
  std::optional<platform::ipf::CoreInterface> core_;
  platform::ipf::AppInterface app_{};
  platform::ipf::Handle handle_ = kIpfNoHandle;
  bool connected_ = false;
};

// Never destroyed, since a worker that hangs in the library may come back while the process ends.
IpfSession& GetIpfSession();

// The folder of the program that a service's command line starts, with its separator; empty when it names none.
std::wstring ServiceImageFolder(std::wstring_view image_path);

}  // namespace zorv::providers
