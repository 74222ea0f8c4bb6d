// Writes all of a process's memory to a file. It can take minutes, so it is for the management worker.
#pragma once

#include <windows.h>

#include <functional>
#include <stop_token>
#include <string>

#include "core/model/action.h"

namespace zorv::host {

std::wstring MemoryDumpFileName(const core::ProcessKey& key);

// These give a Win32 error or an HRESULT, and 0 for success.
using DumpWriter = std::function<DWORD(HANDLE file)>;
DWORD WriteFullMemoryDump(HANDLE process, HANDLE file, const std::stop_token& stop);

// Never replaces a file. The new one is complete or absent, even if this program is killed halfway.
core::ActionResult CreateDumpFile(const std::wstring& path, const DumpWriter& write);

}  // namespace zorv::host
