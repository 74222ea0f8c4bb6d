// A volume shadow copy, through which a file that Windows holds can be read. The calling thread must have COM.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/owned.h"

struct IVssAsync;

namespace zorv::providers {

// How many milliseconds to wait before asking again; 0 to give up.
using SnapshotWaitPolicy = std::function<std::uint32_t()>;

struct SrumVssSnapshot {
  platform::ComPtr<IUnknown> components;  // the shadow copy lasts until this is released; null on failure
  std::wstring path;                      // of the file inside the shadow copy
  std::string error;
};

SrumVssSnapshot CreateVssSnapshot(const std::wstring& source, const SnapshotWaitPolicy& wait_slice);

// Empty once the operation has finished. Otherwise says why not, and the operation has been cancelled and has ended.
std::string AwaitSnapshotSet(IVssAsync& operation, const SnapshotWaitPolicy& wait_slice);

}  // namespace zorv::providers
