// A file of the program's own that it cannot use is kept beside it, under another name, rather than overwritten by
// the next save: what the user stored in it may still be recovered by hand. Usable from any thread.
#pragma once

#include <string>

namespace zorv::platform {

// Renames the file to "<path>.corrupt.<100-nanosecond intervals since 1970>" and keeps the five newest such
// backups of it. False when the file is still at its path.
bool MoveCorruptFileAside(const std::wstring& path);

}  // namespace zorv::platform
