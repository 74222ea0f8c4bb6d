/*
 * Supplies the functions that the IPF library calls and keeps what those calls tell: the attached
 * core and one flat list of participants and domains. A callback first copies what it needs out of
 * the library's memory, then changes the shared Announcements under their mutex. The functions at
 * the end hand out copies under the same mutex, so callers hold no reference into the list. A
 * domain is recorded only if its participant was announced before it, and a detach empties
 * everything.
 */
#include "providers/windows/hardware/processor/intel_ipf_callbacks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

namespace zorv::providers {
namespace {

namespace ipf = platform::ipf;

constexpr std::string_view kAppName = "zorv";
constexpr std::string_view kAppVersion = "1";
constexpr std::string_view kAppDescription = "Ruru Zezidov ZORV temperature reader (read-only)";
constexpr ipf::Handle kAppCookie = 0x5A4F5256;  // "ZORV"

// The library's memory is never read under the mutex: a fault there would leave it locked.
struct Announcements {
  std::mutex mutex;
  IpfCoreLink link;
  std::vector<IpfParticipantRecord> records;
};

// Never destroyed, since the library's own threads outlive the statics.
Announcements& Announced() {
  static Announcements& announcements = *new Announcements;
  return announcements;
}

// Runs the change under the mutex and turns any exception, such as a failed allocation in
// push_back, into kRefused, because none may escape into the library that made the call.
template <typename Change>
ipf::Result Update(Change change) noexcept {
  try {
    const std::lock_guard lock(Announced().mutex);
    change(Announced());
    return ipf::Result::kOk;
  } catch (...) {
    return ipf::Result::kRefused;
  }
}

// Ends at the first NUL or after dataLength bytes, whichever comes first, so the text needs no
// terminator: "CPU" results from three bytes as well as from four with a NUL. A null buffer gives
// an empty string.
std::string ReadText(ipf::DataItem item) {
  if (!item.buffer) return {};
  const char* text = static_cast<const char*>(item.buffer);
  return {text, std::find(text, text + item.dataLength, '\0')};
}

ipf::Result WriteText(ipf::DataItem* item, std::string_view literal) {
  if (!item) return ipf::Result::kRefused;
  // Set before the size check, so that a caller whose buffer is too small learns the size it
  // needs; "zorv" takes 5 bytes with its terminator.
  item->dataLength = static_cast<std::uint32_t>(literal.size() + 1);
  if (!item->buffer || item->bufferSize < item->dataLength) return ipf::Result::kNeedLargerBuffer;
  // Copies one byte more than the view holds, namely the NUL, so the view must cover a whole
  // string literal.
  std::memcpy(item->buffer, literal.data(), item->dataLength);
  item->type = ipf::DataType::kText;
  return ipf::Result::kOk;
}

ipf::Result IgnoreIpfNotification() { return ipf::Result::kOk; }
ipf::Result RefuseIpfAppRequest() { return ipf::Result::kRefused; }
ipf::Result WriteIpfAppName(ipf::DataItem* item) { return WriteText(item, kAppName); }
ipf::Result WriteIpfAppVersion(ipf::DataItem* item) { return WriteText(item, kAppVersion); }
ipf::Result WriteIpfAppDescription(ipf::DataItem* item) { return WriteText(item, kAppDescription); }

ipf::Result OnIpfCoreAttached(const ipf::ServicesTable* services, ipf::Handle core, ipf::Handle* cookie) {
  if (!services || !cookie) return ipf::Result::kRefused;
  // Taken before Update locks the mutex, since the table is the library's memory. Only the
  // function pointer is kept, not the table's address.
  const IpfCoreLink link{core, services->request};
  *cookie = kAppCookie;
  return Update([&](Announcements& announced) { announced.link = link; });
}

ipf::Result OnIpfCoreDetached() {
  return Update([](Announcements& announced) {
    announced.link = {};
    announced.records.clear();
  });
}

ipf::Result OnIpfParticipantCreated(ipf::Handle, ipf::Handle participant, const ipf::ParticipantData* data) try {
  if (!data) return ipf::Result::kRefused;
  // domainId keeps its default kIpfNoHandle, which marks the record as the participant itself and
  // not one of its domains.
  IpfParticipantRecord record{.participantId = participant,
                              .name = ReadText(data->name),
                              .description = ReadText(data->description),
                              .path = ReadText(data->path),
                              .participantType = data->type};
  return Update([&](Announcements& announced) { announced.records.push_back(std::move(record)); });
} catch (...) {
  return ipf::Result::kRefused;
}

ipf::Result OnIpfParticipantDestroyed(ipf::Handle, ipf::Handle participant) {
  return Update([&](Announcements& announced) {
    // Takes the participant's domains away too, because their records repeat its id.
    std::erase_if(announced.records, [&](const auto& record) { return record.participantId == participant; });
  });
}

ipf::Result OnIpfDomainCreated(ipf::Handle, ipf::Handle participant, ipf::Handle domain,
                               const ipf::DomainData* data) try {
  if (!data) return ipf::Result::kRefused;
  std::string name = ReadText(data->name);
  const std::uint32_t type = data->type;
  return Update([&](Announcements& announced) {
    const auto owner = std::ranges::find(announced.records, participant, &IpfParticipantRecord::participantId);
    // A domain of an unknown participant is dropped, and the library is still told kOk.
    if (owner == announced.records.end()) return;
    // Copied by value, as push_back may move the list and leave owner dangling. Each domain adds a
    // record beside the participant's own: one participant with two domains makes three, of which
    // AnnouncedIpfDomains returns two.
    IpfParticipantRecord record = *owner;
    record.domainId = domain;
    record.domainName = std::move(name);
    record.domainType = type;
    announced.records.push_back(std::move(record));
  });
} catch (...) {
  return ipf::Result::kRefused;
}

ipf::Result OnIpfDomainDestroyed(ipf::Handle, ipf::Handle participant, ipf::Handle domain) {
  return Update([&](Announcements& announced) {
    // The participant's own record stays, since its domain id is kIpfNoHandle.
    std::erase_if(announced.records,
                  [&](const auto& record) { return record.participantId == participant && record.domainId == domain; });
  });
}

}  // namespace

ipf::AppInterface MakeIpfAppInterface() {
  return {.attached = OnIpfCoreAttached,
          .detached = OnIpfCoreDetached,
          .notification24 = IgnoreIpfNotification,
          .notification32 = IgnoreIpfNotification,
          .writeVersion = WriteIpfAppVersion,
          .request48 = RefuseIpfAppRequest,
          .writeIntroduction = [](ipf::Handle, ipf::DataItem* item) { return WriteIpfAppDescription(item); },
          .writeDescription = WriteIpfAppDescription,
          .writeName = WriteIpfAppName,
          .request80 = RefuseIpfAppRequest,
          .participantCreated = OnIpfParticipantCreated,
          .participantDestroyed = OnIpfParticipantDestroyed,
          .domainCreated = OnIpfDomainCreated,
          .domainDestroyed = OnIpfDomainDestroyed,
          .notification120 = IgnoreIpfNotification};
}

IpfCoreLink AttachedIpfCore() {
  const std::lock_guard lock(Announced().mutex);
  return Announced().link;
}

std::vector<IpfParticipantRecord> AnnouncedIpfDomains() {
  std::vector<IpfParticipantRecord> domains;
  const std::lock_guard lock(Announced().mutex);
  std::ranges::copy_if(Announced().records, std::back_inserter(domains),
                       [](const auto& record) { return record.domainId != kIpfNoHandle; });
  return domains;
}

std::size_t CountIpfAnnouncements() {
  const std::lock_guard lock(Announced().mutex);
  return Announced().records.size();
}

// Clears the link along with the records, so AttachedIpfCore returns a null request until the
// library attaches again.
void ForgetIpfAnnouncements() { OnIpfCoreDetached(); }

}  // namespace zorv::providers
