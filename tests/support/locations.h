// Where tests and benchmarks find the checkout's files and the programs built from it.
#pragma once

#include <filesystem>

namespace zorv::tests {

// A file of the checkout, as in SourcePath("resources/translations").
std::filesystem::path SourcePath(const std::filesystem::path& relative);

// "zorv.exe" or "ZORV.scr".
std::filesystem::path ProgramPath(const std::filesystem::path& file_name);

// A stand-in made by zorv_test_program, with its extension.
std::filesystem::path TestProgramPath(const std::filesystem::path& file_name);

}  // namespace zorv::tests
