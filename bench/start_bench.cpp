// From start to the first painted window, against an empty program that loads the same libraries.
#include <windows.h>

#include <dbghelp.h>

#include "bench/goal.h"
#include "platform/utf.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"

namespace {

using namespace zorv;

// Each run starts both programs once, and the least time of each is kept.
constexpr int kRuns = 9;

// The names come back with a space after each, ready to serve as the command line of the empty
// program.
std::wstring ImportedLibraries(const std::filesystem::path& program) {
  // Maps the file as an image, but loads none of its imports and runs none of its code. The names
  // are copied before the image is released on return.
  const platform::OwnedLibrary image(LoadLibraryExW(program.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
  ULONG size = 0;
  // TRUE says that the file is mapped as an image, where a relative address is simply an offset
  // from the base.
  const auto* import = static_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
      ImageDirectoryEntryToData(image.Get(), TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &size));
  std::wstring names;
  // The table has no count; a descriptor of zeros ends it.
  for (; import && import->Name != 0; ++import) {
    names += platform::Utf8ToWide(reinterpret_cast<const char*>(image.Get()) + import->Name) + L' ';
  }
  return names;
}

// Both programs paint before they first look at their messages, so an answer means that the window is painted.
double StartMilliseconds(const std::filesystem::path& program, const std::wstring& arguments) {
  std::optional<tests::RunningProgram> running;
  return bench::BestMilliseconds(1, [&] {
    running.emplace(arguments, program);
    HWND window = nullptr;
    if (!tests::WaitUntil([&] { return window = running->FindVisibleWindow([](HWND) { return true; }); }, 2))
      std::abort();
    // WM_NULL asks for nothing, but the call returns only once the window's own thread has handled
    // it.
    SendMessageW(window, WM_NULL, 0, 0);
  });
}

}  // namespace

int main() {
  const tests::ProgramProfile profile;
  const std::filesystem::path program = tests::ProgramPath("zorv.exe");
  const std::wstring libraries = ImportedLibraries(program);

  double empty = std::numeric_limits<double>::infinity();
  double ours = empty;
  for (int run = 0; run < kRuns; ++run) {
    empty = std::min(empty, StartMilliseconds(tests::TestProgramPath("empty_window.exe"), libraries));
    ours = std::min(ours, StartMilliseconds(program, L""));
  }
  bench::ReportAtMost("Start: first painted window against an empty program", ours / empty, 2, "x");
}
