// Loads a stand-in by its path. Windows then answers the product's request for that name, even one restricted to the
// system folder, with the library already loaded; so the real loading code runs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "platform/late_bound.h"
#include "tests/providers/windows/hardware/gpu/stand_ins/controls.h"
#include "tests/support/locations.h"

namespace zorv::tests {

inline StandInControls& LoadStandIn(const wchar_t* name) {
  const HMODULE module = LoadLibraryW(TestProgramPath(name).make_preferred().c_str());
  return *std::construct_at(platform::FindExport<StandInControls*()>(module, "Controls")());
}

// Returns how many references there were, that of the test included.
inline int UnloadStandIn(const wchar_t* name) {
  int references = 0;
  for (; GetModuleHandleW(name); ++references) FreeLibrary(GetModuleHandleW(name));
  return references;
}

}  // namespace zorv::tests
