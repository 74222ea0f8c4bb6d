// Any bytes may pose as a counted string, the handle table or another process's environment.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "providers/windows/system/process_detail_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::providers;
  const auto bytes = std::as_bytes(std::span(data, size));
  // Puts the start of the block 16 bytes before a page boundary, so that even a short input can
  // cross it.
  constexpr std::uint64_t kAddress = 4096 - 16;
  if (const auto text = zorv::core::ReadAt<CountedString>(bytes, 0)) TextWithinReply(*text, bytes, 8);
  HandleValuesOfProcess(bytes, 0);
  const auto read = [&](std::uint64_t address, std::span<std::byte> piece) {
    // A piece must stay within one 4096-byte page. From address 4080, 16 bytes end at 4095 and
    // pass, while 17 would touch the next page and abort.
    if (address / 4096 != (address + piece.size() - 1) / 4096) std::abort();
    const auto mapped = zorv::core::SliceAt(bytes, address - kAddress, piece.size());
    if (mapped) std::ranges::copy(*mapped, piece.begin());
    return mapped.has_value();
  };
  ReadEnvironmentBlock(read, kAddress);
  return 0;
}
