// What the video recorder asks and tells the user. All are modal. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>

#include "core/model/device_snapshot.h"
#include "host/recorder/video/recording_choice.h"

namespace zorv::host {

// Nothing when it is cancelled. The devices are read before the dialog shows.
std::optional<RecordingChoice> AskForRecordingChoice(HWND owner, std::span<const core::DeviceSnapshot> devices);

void ExplainMissingMediaFoundation(HWND owner);
enum class RecordingOutcome { kSaved, kPartialFile, kNoFile };
// Offers to show the file, where there is one.
void ShowRecordingResult(HWND owner, const std::wstring& path, RecordingOutcome outcome);

}  // namespace zorv::host
