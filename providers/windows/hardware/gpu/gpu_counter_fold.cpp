/*
 * Adds up counter instances and settles the sums in Finish. AddEngineUtilization sums each engine
 * over all processes right away but only notes the share of each process, whose busiest engine is
 * known once all its instances are in; AddDedicatedUsage sums bytes by LUID. Clamping waits for
 * Finish too, since it must act on sums and not on single instances. The members last_,
 * engine_slots_ and shares_ point into adapters_, which works because std::map never moves its
 * nodes, and Finish drops them before it gives the map away.
 */
#include "providers/windows/hardware/gpu/gpu_counter_fold.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "core/model/lowercase.h"
#include "core/model/saturating.h"

namespace zorv::providers {
namespace {

// Reads a name from left to right. Each step says whether it found what it expected.
class NameScanner {
 public:
  explicit NameScanner(std::wstring_view name) : rest_(name) {}

  std::wstring_view Rest() const { return rest_; }

  // Case counts, and a mismatch consumes nothing.
  bool Skip(std::wstring_view text) {
    if (rest_.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (rest_[i] != text[i]) return false;
    }
    rest_.remove_prefix(text.size());
    return true;
  }

  bool SkipPast(std::wstring_view marker) {
    const std::size_t found = rest_.find(marker);
    if (found == std::wstring_view::npos) return false;
    rest_.remove_prefix(found + marker.size());
    return true;
  }

  // A decimal may have any number of digits as long as its value fits in 32 bits; a hexadecimal
  // number may also have no more than 8, leading zeros included.
  bool Decimal(std::uint32_t& value) { return Number(10, std::wstring_view::npos, value); }
  bool Hexadecimal(std::uint32_t& value) { return Number(16, 8, value); }

 private:
  static unsigned DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    c = core::LowercaseAscii(c);
    // The maximum stands for no digit at all: it is above either base, so Number fails on it. A
    // letter in a decimal number fails the same way, as 'a' gives 10.
    return c >= L'a' && c <= L'f' ? c - L'a' + 10 : std::numeric_limits<unsigned>::max();
  }

  // A number runs up to the next underscore, or to the end.
  bool Number(unsigned base, std::size_t most_digits, std::uint32_t& value) {
    // 64 bits wide, so that a 32-bit value times 16 plus any digit can't overflow before the check
    // in the loop. "D1F3" runs through 13, 209 and 3359 to 53747.
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; digits < rest_.size() && rest_[digits] != L'_'; ++digits) {
      const unsigned digit = DigitValue(rest_[digits]);
      number = number * base + digit;
      if (digit >= base || number > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    rest_.remove_prefix(digits);
    value = static_cast<std::uint32_t>(number);
    // No digits at all, as where two underscores meet, is a failure too.
    return digits != 0 && digits <= most_digits;
  }

  std::wstring_view rest_;
};

double ClampPercent(double percent) { return std::clamp(percent, 0.0, 100.0); }

// Starts an empty value at 0, so an idle engine yields 0 instead of no reading.
void Raise(std::optional<double>& highest, double percent) { highest = std::max(highest.value_or(0), percent); }

void SettleEngines(GpuCounterSample& adapter) {
  for (auto& [engine, percent] : adapter.enginePct) {
    percent = ClampPercent(percent);
    Raise(adapter.utilizationPct, percent);
    if (engine.type == L"videoencode") Raise(adapter.videoEncodePct, percent);
    if (engine.type == L"videodecode") Raise(adapter.videoDecodePct, percent);
  }
  // Engines without a type go only now, after they have counted towards the adapter's utilisation.
  std::erase_if(adapter.enginePct, [](const auto& entry) { return entry.first.type.empty(); });
}

}  // namespace

std::optional<std::uint64_t> ParseCounterLuid(std::wstring_view instance_name) {
  NameScanner name(instance_name);
  std::uint32_t high = 0, low = 0;
  if (!name.SkipPast(L"luid_0x") || !name.Hexadecimal(high) || !name.Skip(L"_0x") || !name.Hexadecimal(low)) return {};
  // The high part goes into the upper half, as in DxCoreAdapterInfo, whose LUID is used to find
  // the counters: high 1 and low 0xD1F3 give 0x10000D1F3.
  return std::uint64_t{high} << 32 | low;
}

// Windows names them "pid_…_luid_0x…_0x…_phys_…_eng_…_engtype_…", in that order, and one pass reads them.
std::optional<GpuEngineInstance> ParseGpuEngineInstance(std::wstring_view instance_name) {
  NameScanner name(instance_name);
  GpuEngineInstance instance;
  std::uint32_t high = 0, low = 0;
  const bool parsed = name.SkipPast(L"pid_") && name.Decimal(instance.processId) &&          //
                      name.SkipPast(L"luid_0x") && name.Hexadecimal(high) &&                 //
                      name.Skip(L"_0x") && name.Hexadecimal(low) &&                          //
                      name.SkipPast(L"_phys_") && name.Decimal(instance.physicalAdapter) &&  //
                      name.Skip(L"_eng_") && name.Decimal(instance.engineIndex) && name.Skip(L"_engtype_");
  if (!parsed) return {};
  instance.luid = std::uint64_t{high} << 32 | low;
  // A view into instance_name, so the result must not be used after the caller's text is gone.
  instance.engineType = name.Rest();
  return instance;
}

void GpuCounterFold::AddEngineUtilization(std::wstring_view instance_name, double percent) {
  const std::optional<GpuEngineInstance> instance = ParseGpuEngineInstance(instance_name);
  // Checked before any member changes; a single NaN or infinity would spoil a sum for the whole
  // pass.
  if (!instance || !std::isfinite(percent)) return;
  engine_.physicalAdapter = instance->physicalAdapter;
  engine_.index = instance->engineIndex;
  engine_.type.resize(instance->engineType.size());
  std::ranges::transform(instance->engineType, engine_.type.begin(), core::LowercaseAscii<wchar_t>);

  // The instances come sorted by name, so that a process's instances follow each other, on one adapter.
  if (!last_.adapter || last_.luid != instance->luid) {
    // Replacing the whole record also clears processKnown, so the same process gets an entry on
    // the new adapter as well.
    last_ = {.luid = instance->luid, .adapter = &adapters_[instance->luid]};
  }
  GpuCounterSample& adapter = *last_.adapter;
  // Each process has an instance on each engine, so the engines come round again and again.
  EngineSlot& slot = engine_slots_[engine_.index % engine_slots_.size()];
  // Engines 64 apart, such as 3 and 67, share a slot, so the whole id is compared, and a mismatch
  // goes back to the map. The adapter is tested first because an unused slot has no iterator to
  // follow.
  if (slot.adapter != &adapter || slot.engine->first != engine_) {
    slot = {.adapter = &adapter, .engine = adapter.enginePct.try_emplace(engine_).first};
  }
  slot.engine->second += percent;
  if (!last_.processKnown || last_.processId != instance->processId) {
    // Gives even an idle process its entry, at 0, since idle instances leave no share behind.
    adapter.processPct.try_emplace(instance->processId);
    last_.processId = instance->processId;
    last_.processKnown = true;
  }
  // Nearly every instance is idle, and an idle one changes no sum.
  if (percent != 0) shares_.push_back({&adapter, instance->processId, engine_.physicalAdapter, engine_.index, percent});
}

void GpuCounterFold::AddDedicatedUsage(std::wstring_view instance_name, double bytes) {
  // 2^64 is the first double too big for uint64_t, and converting it would be undefined behaviour.
  constexpr double kTooManyBytes = 0x1p64;
  const std::optional<std::uint64_t> luid = ParseCounterLuid(instance_name);
  if (!luid || !std::isfinite(bytes) || bytes >= kTooManyBytes) return;
  std::optional<std::uint64_t>& total = adapters_[*luid].dedicatedBytes;
  // A negative size counts as 0, and instances with the same LUID add up.
  total = core::SaturatingAdd(total.value_or(0), static_cast<std::uint64_t>(std::max(bytes, 0.0)));
}

// A process may have several instances on one engine; they add up before its busiest engine is chosen.
void GpuCounterFold::SettleProcesses() {
  // The order of the adapter pointers means nothing; it only has to bring the shares of one engine
  // together.
  const auto place = [](const ProcessShare& s) {
    return std::tie(s.processId, s.adapter, s.physicalAdapter, s.engineIndex);
  };
  std::ranges::sort(shares_, {}, place);
  for (auto share = shares_.begin(); share != shares_.end();) {
    const ProcessShare& first = *share;
    double sum = 0;
    // Shares of 30 and 25 on engine 0 and of 40 on engine 3 sum to 55 and 40, and the process gets
    // 55.
    for (; share != shares_.end() && place(*share) == place(first); ++share) sum += share->percent;
    double& busiest = first.adapter->processPct[first.processId];
    busiest = std::max(busiest, ClampPercent(sum));
  }
  shares_.clear();
}

GpuCounterSamples GpuCounterFold::Finish() {
  // Has to run while shares_ still points into adapters_, ahead of the exchange below.
  SettleProcesses();
  // What they point to goes with the samples.
  last_ = {};
  engine_slots_ = {};
  for (auto& [luid, adapter] : adapters_) SettleEngines(adapter);
  return std::exchange(adapters_, {});
}

}  // namespace zorv::providers
