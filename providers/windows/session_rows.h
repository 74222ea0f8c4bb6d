// Turns the held list of user sessions into the rows of one pass. Sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/model/inventory_rows.h"
#include "core/model/process_snapshot.h"

namespace zorv::providers {

// The sessions with their member processes, and the members' processor share and memory summed.
std::vector<core::SessionSnapshot> BuildSessionRows(std::span<const core::SessionSnapshot> sessions,
                                                    std::span<const core::ProcessSnapshot> processes,
                                                    const core::Provenance& provenance);

// Rows are told apart by their logon time, which Windows does not always give. Such a session gets a number instead,
// and keeps it for as long as its oldest process lives; signing in again therefore makes a new row.
class SessionInstanceRegistry {
 public:
  void AssignSessionInstanceNumbers(std::span<core::SessionSnapshot> sessions,
                                    std::span<const core::ProcessSnapshot> processes);

 private:
  struct Instance {
    std::uint64_t number = 0;
    std::optional<core::ProcessKey> anchor;
  };

  std::map<std::pair<std::uint32_t, std::string>, Instance> instances_;  // by session id and user
  std::uint64_t counter_ = 0;
};

}  // namespace zorv::providers
