// A modal window that shows one of the documents beside the program. User-interface thread only.
#pragma once

#include <windows.h>

#include <filesystem>

namespace zorv::host {

// Empty when it is not there.
std::filesystem::path DocumentPathBesideExecutable(const wchar_t* name);

// A file that ends in ".md" is shown as Markdown.
void ShowDocumentViewer(HWND owner, const wchar_t* english_title, const std::filesystem::path& path);

}  // namespace zorv::host
