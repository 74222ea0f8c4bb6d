#include "host/shell/display_row.h"

#include "platform/utf.h"

namespace zorv::host {

using platform::Utf8ToWide;

std::wstring MakeProcessRowKey(const core::ProcessKey& key) {
  return L"process:" + std::to_wstring(key.pid) + L':' + std::to_wstring(key.startTime);
}

std::wstring MakeServiceRowKey(const std::string& name) { return L"service:" + Utf8ToWide(name); }

std::wstring MakeSessionRowKey(const SessionRowRef& session) {
  return L"session:" + std::to_wstring(session.sessionId) + L':' + std::to_wstring(session.logonTime) + L':' +
         Utf8ToWide(session.account);
}

std::wstring MakeStartupRowKey(const StartupRowRef& item) {
  return L"startup:" + std::to_wstring(static_cast<int>(item.kind)) + L':' + Utf8ToWide(item.location) + L':' +
         Utf8ToWide(item.entryId);
}

}  // namespace zorv::host
