// The details of a process that are read only on request, because reading them can be slow or can block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::core {

enum class DetailsListStatus : std::uint8_t { kUnavailable = 0, kAccessDenied = 1, kRead = 2 };
enum class OpenResourceKind : std::uint8_t { kFile = 0, kPipeOrSocket = 2, kRegistryKey = 3 };

struct OpenResourceEntry {
  std::string name;
  OpenResourceKind kind = OpenResourceKind::kFile;
};

struct ProcessOpenResources {
  DetailsListStatus argumentStatus = DetailsListStatus::kUnavailable;
  std::vector<std::string> arguments;
  DetailsListStatus environmentStatus = DetailsListStatus::kUnavailable;
  std::vector<std::string> environment;  // NAME=value, in the process's own order
  DetailsListStatus resourceStatus = DetailsListStatus::kUnavailable;
  std::vector<OpenResourceEntry> resources;
};

}  // namespace zorv::core
