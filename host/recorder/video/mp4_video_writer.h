// H.264 in an MP4 file, through Media Foundation. Some editions of Windows lack that, so it is bound at run time.
#pragma once

#include <windows.h>

#include <mfidl.h>

#include <mfreadwrite.h>

#include <functional>
#include <memory>

#include "host/recorder/video/video_writer.h"

namespace zorv::host {

using SinkWriterFactory = std::function<HRESULT(const wchar_t* path, IMFAttributes*, IMFSinkWriter**)>;

bool IsMediaFoundationInstalled();

// Open joins the calling thread to COM, so Finalize belongs on that thread too. Without a factory it takes the
// system's sink writer.
std::unique_ptr<IVideoWriter> MakeMp4VideoWriter(SinkWriterFactory create_sink = {});

}  // namespace zorv::host
