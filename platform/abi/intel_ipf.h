// The records that ipfcore.dll, the core of Intel Dynamic Tuning, exchanges with a client. All are packed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::platform::ipf {

using Handle = std::uint64_t;

// The underlying type is fixed, so a code that is not listed here can still be held and compared.
enum class Result : std::int32_t { kOk = 0, kRefused = 1002, kNeedLargerBuffer = 1300, kSessionDisconnected = 3700 };
enum class DataType : std::uint32_t { kNumber = 6, kText = 8 };

inline constexpr std::uint32_t kGetTemperature = 14;
inline constexpr std::uint8_t kNoInstance = 255;

#pragma pack(push, 1)

// Packing puts the pointer at offset 4, straight after the type. With natural alignment it would
// move to 8 and the record would grow from 20 bytes to 24.
struct DataItem {
  DataType type;
  void* buffer;
  std::uint32_t bufferSize;
  std::uint32_t dataLength;
};
static_assert(sizeof(DataItem) == 20 && offsetof(DataItem, bufferSize) == 12);

// The gaps are named for their offsets: 44 unread bytes, then two items of 20 bytes each, end at
// 84, where the next gap starts.
struct ParticipantData {
  std::byte unread0[44];
  DataItem name;
  DataItem description;
  std::byte unread84[64];
  std::uint32_t type;
  std::byte unread152[20];
  DataItem path;
};
static_assert(offsetof(ParticipantData, description) == 64 && offsetof(ParticipantData, type) == 148 &&
              offsetof(ParticipantData, path) == 172);

struct DomainData {
  std::byte unread0[4];
  DataItem name;
  std::byte unread24[40];
  std::uint32_t type;
};
static_assert(offsetof(DomainData, name) == 4 && offsetof(DomainData, type) == 64);

using RequestService = Result(Handle core, Handle participant, Handle domain, const DataItem* request,
                              DataItem* response, std::uint32_t request_code, std::uint8_t instance);

// What the core hands to `attached`.
struct ServicesTable {
  // These 128 bytes and the two pointers after them place `request` at 144.
  std::byte unread0[128];
  void* unusedServices[2];
  RequestService* request;
};
static_assert(offsetof(ServicesTable, request) == 144);

// Only the first three fields have defaults, so create it with braces to make the remaining
// pointers null. The size adds up as 8 bytes of header, 15 function pointers up to offset 128 and
// 8 service pointers. Numbers in the callbacks' names are their offsets.
struct AppInterface {
  std::uint32_t type = 0;
  std::uint16_t version = 4;
  std::uint16_t size = 192;
  // The core handle given here is the one that RequestService takes as its first argument, along
  // with the handles from participantCreated and domainCreated.
  Result (*attached)(const ServicesTable* services, Handle core, Handle* cookie);
  Result (*detached)();
  Result (*notification24)();
  Result (*notification32)();
  Result (*writeVersion)(DataItem* text);
  Result (*request48)();
  Result (*writeIntroduction)(Handle app, DataItem* text);
  Result (*writeDescription)(DataItem* text);
  Result (*writeName)(DataItem* text);
  Result (*request80)();
  Result (*participantCreated)(Handle app, Handle participant, const ParticipantData* data);
  Result (*participantDestroyed)(Handle app, Handle participant);
  Result (*domainCreated)(Handle app, Handle participant, Handle domain, const DomainData* data);
  Result (*domainDestroyed)(Handle app, Handle participant, Handle domain);
  Result (*notification120)();
  void* services[8];
};
static_assert(sizeof(AppInterface) == 192 && offsetof(AppInterface, writeVersion) == 40 &&
              offsetof(AppInterface, participantCreated) == 88 && offsetof(AppInterface, services) == 128);

using VersionText = char[20];

// The header's 8 bytes and three texts of 20 put `init` at 68, which is not a multiple of 8, so
// this layout too depends on the packing.
struct CoreInterface {
  std::uint32_t type = 7;
  std::uint16_t version = 1;
  std::uint16_t size = 156;
  VersionText coreVersion;
  VersionText sdkVersion;  // on a refusal, the version that the library offers
  VersionText clientVersion;
  Result (*init)();
  void* requiredEntry;
  Result (*setAppInterface)(AppInterface* app);
  Handle (*sessionCreate)(const void* options);
  void (*sessionDestroy)(Handle session);
  // Takes the handle that sessionCreate returned, as do sessionDisconnect and sessionDestroy.
  Result (*sessionConnect)(Handle session);
  void (*sessionDisconnect)(Handle session);
  void* unusedEntries[4];
};
static_assert(sizeof(CoreInterface) == 156 && offsetof(CoreInterface, init) == 68 &&
              offsetof(CoreInterface, sessionDestroy) == 100 && offsetof(CoreInterface, sessionDisconnect) == 116);

#pragma pack(pop)

using GetIpfInterface = Result(CoreInterface* core);

}  // namespace zorv::platform::ipf
