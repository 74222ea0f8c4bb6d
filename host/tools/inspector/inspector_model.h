// What the Process Inspector says about a process, as plain texts. Usable from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/process_open_resources.h"
#include "core/model/process_snapshot.h"
#include "host/render/text.h"

namespace zorv::host {

struct InspectorRow {
  std::wstring name;
  std::wstring value;

  bool operator==(const InspectorRow&) const = default;
};
using InspectorRows = std::vector<InspectorRow>;

struct InspectedProcess {
  core::ProcessKey key;
  const core::ProcessSnapshot* record = nullptr;  // null once it has left the snapshot
  const core::ProcessSnapshot* parent = nullptr;
  bool exited = false;
  bool fullAccountName = false;
};

std::wstring InspectorHeaderLine(const InspectedProcess& process);
// The process must have a record.
InspectorRows BuildInspectorProperties(const InspectedProcess& process);

std::wstring OpenResourcesStatusText(core::DetailsListStatus status);
InspectorRows BuildOpenResourceRows(const core::ProcessOpenResources& details);
std::wstring OpenResourcesSummary(const core::ProcessOpenResources& details);

std::string JoinCommandLineArguments(std::span<const std::string> arguments);
std::wstring CommandLineText(const core::ProcessOpenResources& details);

InspectorRow SplitEnvironmentEntry(std::string_view entry);
// An environment that could not be read gives one row that says why.
InspectorRows BuildEnvironmentRows(const core::ProcessOpenResources& details, const SearchText& filter);

}  // namespace zorv::host
