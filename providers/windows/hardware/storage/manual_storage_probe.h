// The user's request for one direct probe of the disks. The user-interface thread asks; the sampling thread takes.
#pragma once

#include <atomic>

namespace zorv::providers {
namespace detail {
inline std::atomic<bool> manual_storage_probe_requested = false;
}

inline void RequestManualStorageProbe() { detail::manual_storage_probe_requested = true; }

// True once, however many requests were made since the last call.
inline bool TakeManualStorageProbeRequest() { return detail::manual_storage_probe_requested.exchange(false); }

}  // namespace zorv::providers
