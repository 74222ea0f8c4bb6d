// Exports that a given Windows may lack. A missing one is an ordinary failure, never a failure to start.
#pragma once

#include <windows.h>

#include "platform/owned.h"

namespace zorv::platform {

// `Function` is a function type, usually decltype(TheExport). Null when the module or the export is missing.
template <typename Function>
Function* FindExport(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The same for a table of entry points, whose members give the types.
template <typename Function>
bool BindExport(HMODULE module, const char* name, Function*& function) {
  function = FindExport<Function>(module, name);
  return function != nullptr;
}

// From the system folder only, so that a planted copy is never loaded.
inline OwnedLibrary LoadSystemLibrary(const wchar_t* name) {
  return OwnedLibrary(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// For a function-local static: the library stays loaded for the life of the process.
template <typename Function>
Function* FindSystemExport(const wchar_t* library, const char* name) {
  return FindExport<Function>(LoadSystemLibrary(library).Detach(), name);
}

// Keeps the current folder and the program's own folder out of every later library search.
inline void RestrictLibrarySearch() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

}  // namespace zorv::platform
