#include "host/shell/display_row.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/utf.h"

namespace zorv::host {

using platform::Utf8ToWide;

// The Processes page makes one for every process on each refresh: no call of the C library, and no allocation where
// the text has room.
void WriteProcessRowKey(const core::ProcessKey& process, std::wstring& key) {
  constexpr std::string_view kPrefix = "process:";
  char text[64];
  char* end = std::ranges::copy(kPrefix, text).out;
  end = std::to_chars(end, std::end(text), process.pid).ptr;
  *end++ = ':';
  end = std::to_chars(end, std::end(text), process.startTime).ptr;
  key.assign(text, end);
}

std::wstring MakeProcessRowKey(const core::ProcessKey& key) {
  std::wstring text;
  WriteProcessRowKey(key, text);
  return text;
}

void WriteServiceRowKey(const std::string& name, std::wstring& key) {
  key = L"service:";
  platform::AppendUtf8ToWide(key, name);
}

std::wstring MakeServiceRowKey(const std::string& name) {
  std::wstring key;
  WriteServiceRowKey(name, key);
  return key;
}

std::wstring MakeSessionRowKey(const SessionRowRef& session) {
  return L"session:" + std::to_wstring(session.sessionId) + L':' + std::to_wstring(session.logonTime) + L':' +
         Utf8ToWide(session.account);
}

std::wstring MakeStartupRowKey(const StartupRowRef& item) {
  return L"startup:" + std::to_wstring(static_cast<int>(item.kind)) + L':' + Utf8ToWide(item.location) + L':' +
         Utf8ToWide(item.entryId);
}

}  // namespace zorv::host
