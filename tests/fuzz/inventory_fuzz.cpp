// Any bytes, read as a page of services, as the answers about a session, and as the cells of the usage database.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/model/byte_reader.h"
#include "providers/windows/inventory/driver_rows.h"
#include "providers/windows/inventory/session_listing.h"
#include "providers/windows/inventory/srum_usage.h"
#include "tests/support/fake_srum_tables.h"

namespace zorv::providers {
namespace {

// The input cannot know where the page lies, so its addresses count from the page's start.
void ReadAsDrivers(core::ByteSpan bytes) {
  const auto page = [bytes](std::span<std::byte> buffer, std::uint32_t) {
    std::ranges::copy(bytes.first(std::min(bytes.size(), buffer.size())), buffer.begin());
    constexpr std::uint32_t kRecords = 2;
    for (std::size_t at = 0; at < kRecords * sizeof(ServiceRecord); at += sizeof(ServiceRecord)) {
      auto record = core::ReadAt<ServiceRecord>(buffer, at).value_or(ServiceRecord{});
      record.nameAddress += reinterpret_cast<std::uintptr_t>(buffer.data());
      record.displayNameAddress += reinterpret_cast<std::uintptr_t>(buffer.data());
      std::memcpy(&buffer[at], &record, sizeof(record));
    }
    return ServicePage{.count = kRecords};
  };
  ListDrivers(
      {L"C:\\Windows", page, [](const std::string& name) { return DriverConfig{0, {name.begin(), name.end()}}; },
       [](const std::wstring& path) { return DriverVersionInfo{WithoutBuildNote({path.begin(), path.end()})}; }},
      {});
}

void ReadAsSession(core::ByteSpan bytes) {
  const WtsSession session;
  ListSessions({&session, 1},
               [bytes](std::uint32_t, WtsQuestion) { return WtsAnswer{.bytes = {bytes.begin(), bytes.end()}}; }, {});
}

// Each cell is a length and that many bytes. The tables take a row in turn.
void ReadAsUsageDatabase(std::string_view bytes) {
  tests::FakeSrumTables database;
  while (!bytes.empty()) {
    for (tests::FakeSrumTable& table : database.tables) {
      for (tests::SrumCell& cell : table.rows.emplace_back(table.columns.size())) {
        if (bytes.empty()) break;
        cell = bytes.substr(1, static_cast<unsigned char>(bytes[0]));
        bytes.remove_prefix(1 + cell.size());
      }
    }
  }
  ReadSrumUsage(database, {}, {});
}

}  // namespace
}  // namespace zorv::providers

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorv::providers::ReadAsDrivers(std::as_bytes(std::span(data, size)));
  zorv::providers::ReadAsSession(std::as_bytes(std::span(data, size)));
  zorv::providers::ReadAsUsageDatabase({reinterpret_cast<const char*>(data), size});
  return 0;
}
