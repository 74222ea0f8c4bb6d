/*
 * Keeps the device rows in order and ties the selection to a series key instead of an index. A
 * full refresh sorts the rows by the saved text or by default ranks, stores them, raises the
 * generation and only then looks for the selection among them. An in-place update keeps order and
 * generation and writes new values alone. The saved order is text with one device key to a line,
 * as OrderText writes it.
 */
#include "host/history/device_list.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "host/history/sort_by_key.h"
#include "host/render/device_text.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;

// One of each common kind comes first, so that a dozen disks do not push the network out of sight.
int DefaultDeviceRank(DeviceKind kind, bool first_of_kind) {
  // Later disks, networks and GPUs rank 5, 6 and 7, behind the first of each at 2 to 4. Two disks,
  // a network and a CPU come out as CPU, disk, network, disk.
  switch (kind) {
    case DeviceKind::kCpu:
      return 0;
    case DeviceKind::kMemory:
      return 1;
    case DeviceKind::kGpu:
      return first_of_kind ? 2 : 7;
    case DeviceKind::kStorage:
      return first_of_kind ? 3 : 5;
    case DeviceKind::kNetwork:
      return first_of_kind ? 4 : 6;
    default:
      return 8 + DeviceKindOrder(kind);
  }
}

void ApplyDefaultOrder(std::vector<DeviceSnapshot>& rows) {
  std::set<DeviceKind> seen;
  // Computing a key changes `seen`: the insertion succeeds once per kind, which marks its first
  // row. The sort must therefore ask for each key once and in row order.
  StableSortByKey(rows, [&](const DeviceSnapshot& row) {
    return DefaultDeviceRank(row.series.kind, seen.insert(row.series.kind).second);
  });
}

// With the position of each in the text.
template <typename Take>
void ForEachLine(std::string_view text, const Take& take) {
  for (std::size_t start = 0; start < text.size();) {
    // Without a further line break, find returns npos and the minimum cuts it to the end of the
    // text. A trailing break adds no empty line.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    take(text.substr(start, end - start), start);
    start = end + 1;
  }
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line, std::size_t) { lines.push_back(line); });
  return lines;
}

// Rows that the saved order does not name follow those that it does.
void ApplyPerformanceDeviceOrder(std::vector<DeviceSnapshot>& rows, std::string_view saved_order) {
  std::map<std::string_view, std::size_t> positions;
  // A key saved twice keeps its first place. Positions are byte offsets, and the size of the text
  // lies above them all, which puts unnamed rows last.
  ForEachLine(saved_order, [&](std::string_view line, std::size_t start) { positions.try_emplace(line, start); });
  StableSortByKey(rows, [&](const DeviceSnapshot& row) {
    const auto found = positions.find(DeviceKeyText(row.series));
    return found == positions.end() ? saved_order.size() : found->second;
  });
}

}  // namespace

void DeviceList::RefreshPerformanceDevices(std::vector<DeviceSnapshot> rows, std::string_view saved_order) {
  if (saved_order.empty()) {
    ApplyDefaultOrder(rows);
  } else {
    ApplyPerformanceDeviceOrder(rows, saved_order);
  }
  rows_ = std::move(rows);
  ++generation_;
  CarrySelection();
}

bool DeviceList::UpdatePerformanceDevicesInPlace(const std::vector<DeviceSnapshot>& rows) {
  if (rows_.empty() || rows.size() != rows_.size()) return false;
  std::map<core::SeriesKey, const DeviceSnapshot*> fresh;
  for (const DeviceSnapshot& row : rows) {
    if (!fresh.emplace(row.series, &row).second) return false;
  }
  // Gathered in the order of rows_, whatever the order of `rows`, and written only after all have
  // matched, so a refusal changes nothing.
  std::vector<const DeviceSnapshot*> successors;
  for (const DeviceSnapshot& row : rows_) {
    const auto match = fresh.extract(row.series);
    if (!match || match.mapped()->name != row.name) return false;
    successors.push_back(match.mapped());
  }
  for (std::size_t index = 0; index < rows_.size(); ++index) rows_[index] = *successors[index];
  return true;
}

const DeviceSnapshot* DeviceList::FirstOfKind(DeviceKind kind) const {
  const auto found = std::ranges::find(rows_, kind, [](const DeviceSnapshot& row) { return row.series.kind; });
  return found == rows_.end() ? nullptr : &*found;
}

std::optional<std::size_t> DeviceList::SelectedIndex() const {
  for (std::size_t index = rows_.size(); index-- > 0;) {
    if (rows_[index].series == selected_key_) return index;
  }
  return std::nullopt;
}

const DeviceSnapshot* DeviceList::Selected() const {
  const std::optional<std::size_t> index = SelectedIndex();
  return index ? &rows_[*index] : nullptr;
}

bool DeviceList::SelectPerformanceDevice(std::size_t index) {
  if (index >= rows_.size()) return false;
  selected_key_ = rows_[index].series;
  return true;
}

bool DeviceList::SelectFirstOfKind(DeviceKind kind) {
  const DeviceSnapshot* first = FirstOfKind(kind);
  if (first) selected_key_ = first->series;
  return first != nullptr;
}

bool DeviceList::MoveRow(std::size_t from, std::size_t to) {
  if (from == to || std::max(from, to) >= rows_.size()) return false;
  DeviceSnapshot moved = std::move(rows_[from]);
  selected_key_ = moved.series;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` is the final index, counted after the gap has closed: moving 0 to 2 in A B C D leaves B C
  // D, then gives B C A D.
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  ++generation_;
  return true;
}

std::string DeviceList::OrderText() const {
  std::string text;
  for (const DeviceSnapshot& row : rows_) text.append(text.empty() ? "" : "\n").append(DeviceKeyText(row.series));
  return text;
}

std::string MoveInSavedOrder(std::string_view saved, std::string_view order, std::size_t index) {
  const std::vector<std::string_view> listed = LinesOf(order);
  if (saved.empty()) return std::string(order);  // the default order, as the list had it
  if (index >= listed.size()) return std::string(saved);
  std::vector<std::string_view> lines = LinesOf(saved);
  std::erase(lines, listed[index]);
  auto place = lines.begin();
  // With A X B C saved and A C B listed, index 1 takes out C, finds A before it and gives A C X B.
  for (std::size_t before = index; before-- > 0;) {
    if (const auto found = std::ranges::find(lines, listed[before]); found != lines.end()) {
      place = found + 1;
      break;
    }
  }
  lines.insert(place, listed[index]);
  std::string text;
  for (const std::string_view line : lines) text.append(text.empty() ? "" : "\n").append(line);
  return text;
}

void DeviceList::CarrySelection() {
  // The start kind is used up once found. The harness kind is applied each time and wins over it.
  if (start_kind_ && SelectFirstOfKind(*start_kind_)) start_kind_.reset();
  if (harness_kind_) SelectFirstOfKind(*harness_kind_);
  if (selected_key_) {
    // A device that comes back has a new index, but to the user it is the same one.
    const auto same = std::ranges::find_if(rows_, [this](const DeviceSnapshot& row) {
      return row.series.kind == selected_key_->kind && row.series.key == selected_key_->key;
    });
    // A failed search gives the index rows_.size(), which is refused, and the first row of the
    // same kind is tried.
    if (SelectPerformanceDevice(same - rows_.begin()) || SelectFirstOfKind(selected_key_->kind)) return;
  }
  // With no rows this fails and keeps the old key, so the device can be found when it returns.
  SelectPerformanceDevice(0);
}

}  // namespace zorv::host
