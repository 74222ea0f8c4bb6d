#include "host/pages/summary/top_process_list.h"

#include <algorithm>
#include <utility>

#include "host/render/text.h"

namespace zorv::host {
namespace {

constexpr std::uint64_t kDepartureMs = 1250;

bool IsLive(const TopListSubject& subject) { return subject.mode == TopListMode::kLive; }

bool Lists(const AttributionRows& rows, const core::ProcessKey& process) {
  return std::ranges::find(rows, process, &ProcessAttributionRow::key) != rows.end();
}

}  // namespace

void TopProcessList::Show(const TopListSubject& subject, AttributionRows rows, std::uint64_t now_ms) {
  const TopListSubject before = std::exchange(subject_, subject);
  if (IsLive(before) || IsLive(subject)) {
    departed_.clear();
  } else {
    NoteDepartures(rows, now_ms);
  }
  current_ = std::move(rows);
  MergeRows();
  DropFadedRows(now_ms);
  UpdateFlashes(before, now_ms);
}

void TopProcessList::DropFadedRows(std::uint64_t now_ms) {
  if (std::erase_if(departed_, [&](const DepartedRow& row) { return now_ms - row.tick >= kDepartureMs; })) MergeRows();
}

std::wstring TopProcessList::Title() const {
  const wchar_t* figure = subject_.sort == AttributionSort::kMemory ? L"Mem" : L"CPU";
  if (subject_.mode == TopListMode::kHistoryRange) return WidePrintf(L"Average %ls Use", figure);
  return WidePrintf(L"Top %d %ls Processes", static_cast<int>(shown_.size()), figure);
}

double TopProcessList::FlashIntensity(const core::ProcessKey& process, std::uint64_t now_ms) const {
  return flashes_.Intensity(process, now_ms);
}

std::optional<double> TopProcessList::DepartureFade(const core::ProcessKey& process, std::uint64_t now_ms) const {
  const auto found = std::ranges::find(departed_, process, [](const DepartedRow& row) { return row.row.key; });
  if (found == departed_.end()) return std::nullopt;
  return std::max(0.0, 1 - static_cast<double>(now_ms - found->tick) / kDepartureMs);
}

void TopProcessList::NoteDepartures(const AttributionRows& rows, std::uint64_t now_ms) {
  std::erase_if(departed_, [&](const DepartedRow& departed) { return Lists(rows, departed.row.key); });
  for (const ProcessAttributionRow& row : current_) {
    if (!Lists(rows, row.key)) departed_.emplace_back(DepartedRow{row, now_ms}).row.exited = true;
  }
}

void TopProcessList::MergeRows() {
  shown_ = current_;
  for (const DepartedRow& departed : departed_) shown_.push_back(departed.row);
  std::ranges::stable_sort(shown_, [this](const auto& left, const auto& right) {
    return CompareAttributionRows(left, right, subject_.sort);
  });
  shown_.resize(std::min(shown_.size(), subject_.capacity));
}

void TopProcessList::UpdateFlashes(const TopListSubject& before, std::uint64_t now_ms) {
  const bool is_another_list = IsLive(before) != IsLive(subject_) || before.sort != subject_.sort;
  if (is_another_list) flashes_ = {};
  if (!is_another_list && before.time == subject_.time) return;
  // Live figures change all the time; in the history, a change is what the user is looking for.
  flashes_.Update(shown_, now_ms, IsLive(subject_) ? std::nullopt : std::optional(subject_.sort));
}

}  // namespace zorv::host
