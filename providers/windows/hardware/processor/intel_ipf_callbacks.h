// The callbacks through which ipfcore.dll announces its services and the machine's participants, and what they have
// learned. They arrive on any thread at any time, even while the process ends.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/abi/intel_ipf.h"
#include "providers/windows/hardware/processor/intel_ipf_client.h"

namespace zorv::providers {

struct IpfCoreLink {
  platform::ipf::Handle core = kIpfNoHandle;
  platform::ipf::RequestService* request = nullptr;  // null while the core is not attached
};

platform::ipf::AppInterface MakeIpfAppInterface();

IpfCoreLink AttachedIpfCore();
std::vector<IpfParticipantRecord> AnnouncedIpfDomains();
// Participants and domains together.
std::size_t CountIpfAnnouncements();
void ForgetIpfAnnouncements();

}  // namespace zorv::providers
