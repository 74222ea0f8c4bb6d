/*
 * Joins a name to a folder fixed at build time and gives it the platform's separators, without
 * checking that the file exists.
 */
#include "tests/support/locations.h"

namespace zorv::tests {

using std::filesystem::path;

path SourcePath(const path& relative) { return (ZORV_SOURCE_DIR / relative).make_preferred(); }

path ProgramPath(const path& file_name) { return (ZORV_BINARY_DIR "/bin" / file_name).make_preferred(); }

path TestProgramPath(const path& file_name) { return (ZORV_BINARY_DIR "/test-bin" / file_name).make_preferred(); }

}  // namespace zorv::tests
