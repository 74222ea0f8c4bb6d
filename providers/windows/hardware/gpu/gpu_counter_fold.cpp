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

  bool Skip(std::wstring_view text) {
    if (rest_.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (rest_[i] != text[i]) return false;
    }
    rest_.remove_prefix(text.size());
    return true;
  }

  bool SkipPast(std::wstring_view marker) {
    for (; !rest_.empty(); rest_.remove_prefix(1)) {
      if (Skip(marker)) return true;
    }
    return false;
  }

  bool Decimal(std::uint32_t& value) { return Number(10, std::wstring_view::npos, value); }
  bool Hexadecimal(std::uint32_t& value) { return Number(16, 8, value); }

 private:
  static unsigned DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    c = core::LowercaseAscii(c);
    return c >= L'a' && c <= L'f' ? c - L'a' + 10 : std::numeric_limits<unsigned>::max();
  }

  // A number runs up to the next underscore, or to the end.
  bool Number(unsigned base, std::size_t most_digits, std::uint32_t& value) {
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; digits < rest_.size() && rest_[digits] != L'_'; ++digits) {
      const unsigned digit = DigitValue(rest_[digits]);
      number = number * base + digit;
      if (digit >= base || number > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    rest_.remove_prefix(digits);
    value = static_cast<std::uint32_t>(number);
    return digits != 0 && digits <= most_digits;
  }

  std::wstring_view rest_;
};

double ClampPercent(double percent) { return std::clamp(percent, 0.0, 100.0); }

void Raise(std::optional<double>& highest, double percent) { highest = std::max(highest.value_or(0), percent); }

void SettleEngines(GpuCounterSample& adapter) {
  for (auto& [engine, percent] : adapter.enginePct) {
    percent = ClampPercent(percent);
    Raise(adapter.utilizationPct, percent);
    if (engine.type == L"videoencode") Raise(adapter.videoEncodePct, percent);
    if (engine.type == L"videodecode") Raise(adapter.videoDecodePct, percent);
  }
  std::erase_if(adapter.enginePct, [](const auto& entry) { return entry.first.type.empty(); });
}

}  // namespace

std::optional<std::uint64_t> ParseCounterLuid(std::wstring_view instance_name) {
  NameScanner name(instance_name);
  std::uint32_t high = 0, low = 0;
  if (!name.SkipPast(L"luid_0x") || !name.Hexadecimal(high) || !name.Skip(L"_0x") || !name.Hexadecimal(low)) return {};
  return std::uint64_t{high} << 32 | low;
}

std::optional<GpuEngineInstance> ParseGpuEngineInstance(std::wstring_view instance_name) {
  const std::optional<std::uint64_t> luid = ParseCounterLuid(instance_name);
  if (!luid) return {};
  GpuEngineInstance instance{.luid = *luid};
  NameScanner process(instance_name), engine(instance_name);
  const bool parsed = process.SkipPast(L"pid_") && process.Decimal(instance.processId) &&        //
                      engine.SkipPast(L"_phys_") && engine.Decimal(instance.physicalAdapter) &&  //
                      engine.Skip(L"_eng_") && engine.Decimal(instance.engineIndex) && engine.Skip(L"_engtype_");
  if (!parsed) return {};
  instance.engineType = engine.Rest();
  return instance;
}

void GpuCounterFold::AddEngineUtilization(std::wstring_view instance_name, double percent) {
  const std::optional<GpuEngineInstance> instance = ParseGpuEngineInstance(instance_name);
  if (!instance || !std::isfinite(percent)) return;
  engine_.physicalAdapter = instance->physicalAdapter;
  engine_.index = instance->engineIndex;
  engine_.type.resize(instance->engineType.size());
  std::ranges::transform(instance->engineType, engine_.type.begin(), core::LowercaseAscii<wchar_t>);

  GpuCounterSample& adapter = adapters_[instance->luid];
  adapter.enginePct[engine_] += percent;
  adapter.processPct.try_emplace(instance->processId);
  // Nearly every instance is idle, and an idle one changes no sum.
  if (percent != 0) shares_.push_back({&adapter, instance->processId, engine_.physicalAdapter, engine_.index, percent});
}

void GpuCounterFold::AddDedicatedUsage(std::wstring_view instance_name, double bytes) {
  constexpr double kTooManyBytes = 0x1p64;
  const std::optional<std::uint64_t> luid = ParseCounterLuid(instance_name);
  if (!luid || !std::isfinite(bytes) || bytes >= kTooManyBytes) return;
  std::optional<std::uint64_t>& total = adapters_[*luid].dedicatedBytes;
  total = core::SaturatingAdd(total.value_or(0), static_cast<std::uint64_t>(std::max(bytes, 0.0)));
}

// A process may have several instances on one engine; they add up before its busiest engine is chosen.
void GpuCounterFold::SettleProcesses() {
  const auto place = [](const ProcessShare& s) {
    return std::tie(s.processId, s.adapter, s.physicalAdapter, s.engineIndex);
  };
  std::ranges::sort(shares_, {}, place);
  for (auto share = shares_.begin(); share != shares_.end();) {
    const ProcessShare& first = *share;
    double sum = 0;
    for (; share != shares_.end() && place(*share) == place(first); ++share) sum += share->percent;
    double& busiest = first.adapter->processPct[first.processId];
    busiest = std::max(busiest, ClampPercent(sum));
  }
  shares_.clear();
}

GpuCounterSamples GpuCounterFold::Finish() {
  SettleProcesses();
  for (auto& [luid, adapter] : adapters_) SettleEngines(adapter);
  return std::exchange(adapters_, {});
}

}  // namespace zorv::providers
