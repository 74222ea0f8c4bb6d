// The updater's only window: it shows that the download runs, and lets the user cancel it.
#pragma once

#include <atomic>

namespace zorv::host {

enum class DownloadDialogEnd { kDone, kCancelled, kNotShown };

// Closes by itself once another thread sets `done`.
DownloadDialogEnd ShowDownloadDialog(const std::atomic<bool>& done);

}  // namespace zorv::host
