// Any text gives printable ASCII that is exactly one RTF group.
#include <cstdint>
#include <cstdlib>

#include "host/update/about/document_rtf.h"
#include "platform/utf.h"

namespace {

void RequireOneGroup(const std::string& rtf) {
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    // A byte above 127 fails whether char is signed or not: it is either negative, or larger than
    // the tilde.
    if (rtf[i] < ' ' || rtf[i] > '~') std::abort();
    depth += (rtf[i] == '{') - (rtf[i] == '}');
    // Stepping over the escaped character keeps escaped braces out of the depth.
    if (rtf[i] == '\\') ++i;
    // Depth may reach zero at the last character and nowhere earlier, which rules out text around
    // the group and a second group.
    if ((depth == 0) != (i + 1 == rtf.size())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = zorv::platform::Utf8ToWide({reinterpret_cast<const char*>(data), size});
  RequireOneGroup(zorv::host::BuildMarkdownRtf(text, size % 2 == 0));
  RequireOneGroup(zorv::host::BuildPlainTextRtf(text, size % 2 == 0));
  return 0;
}
