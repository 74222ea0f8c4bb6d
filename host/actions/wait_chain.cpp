#include "host/actions/wait_chain.h"

#include <tlhelp32.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "host/actions/process_tools.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "platform/late_bound.h"

namespace zorv::host {
namespace {

constexpr DWORD kMaxChainNodes = 16;
constexpr DWORD kErrorTooManyThreads = 565;  // the toolchain has no name for it

struct WaitChainCounts {
  std::uint64_t analyzed = 0, blocked = 0, cycles = 0, truncated = 0, refused = 0, skipped = 0;

  void Add(const WaitChain& chain) {
    const bool cut_short = chain.error == ERROR_MORE_DATA || chain.error == kErrorTooManyThreads;
    if (chain.error != ERROR_SUCCESS && !cut_short) {
      ++refused;
      return;
    }
    const auto has = [&](WCT_OBJECT_STATUS status) { return std::ranges::count(chain.nodes, status) != 0; };
    ++analyzed;
    if (chain.isCycle) ++cycles;
    if (has(WctStatusBlocked)) ++blocked;
    if (cut_short || has(WctStatusNoAccess)) ++truncated;
  }
};

WaitChain ReadWaitChain(decltype(GetThreadWaitChain)* get_chain, HWCT session, DWORD thread_id) {
  std::array<WAITCHAIN_NODE_INFO, kMaxChainNodes> nodes{};
  DWORD count = kMaxChainNodes;
  BOOL is_cycle = FALSE;
  WaitChain chain;
  SetLastError(ERROR_SUCCESS);
  if (!get_chain(session, 0, 0, thread_id, &count, nodes.data(), &is_cycle)) {
    const DWORD error = GetLastError();
    chain.error = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
  }
  chain.isCycle = is_cycle != FALSE;
  for (DWORD node = 0; node < std::min(count, kMaxChainNodes); ++node) chain.nodes.push_back(nodes[node].ObjectStatus);
  return chain;
}

bool IsRunning(HANDLE object) { return WaitForSingleObject(object, 0) == WAIT_TIMEOUT; }

// The process's handle was checked against its key, and keeps its id from being reused.
bool IsThreadOfProcess(HANDLE process, HANDLE thread, const core::ProcessKey& key) {
  return GetProcessIdOfThread(thread) == key.pid && IsRunning(process) && IsRunning(thread);
}

std::optional<std::vector<DWORD>> ListThreadIds(DWORD pid) {
  const platform::OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return std::nullopt;
  std::vector<DWORD> ids;
  THREADENTRY32 entry{.dwSize = sizeof(entry)};
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == pid) ids.push_back(entry.th32ThreadID);
  }
  return ids;
}

// Nothing unless the thread was the process's own both before and after the reading.
std::optional<WaitChain> ReadThread(HANDLE process, const core::ProcessKey& key, DWORD thread_id,
                                    const WaitChainReader& read) {
  const platform::OwnedHandle thread(OpenThread(SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread_id));
  if (!thread || !IsThreadOfProcess(process, thread.Get(), key)) return std::nullopt;
  WaitChain chain = read(thread_id);
  if (!IsThreadOfProcess(process, thread.Get(), key)) return std::nullopt;
  return chain;
}

UserMessage Report(const WaitChainCounts& counts) {
  if (counts.analyzed == 0) {
    return {
        N_(L"None of this process's threads could be inspected. Wait-chain analysis needs the debug privilege, "
           L"which ZORV only holds when it runs as an administrator.")};
  }
  std::wstring text = L"Threads analyzed: " + FormatCount(counts.analyzed) + L"\r\nBlocked wait chains: " +
                      FormatCount(counts.blocked) + L"\r\nDeadlock cycles: " + FormatCount(counts.cycles);
  if (counts.truncated != 0) text += L"\r\nChains truncated: " + FormatCount(counts.truncated);
  if (counts.refused != 0) text += L"\r\nThreads refused: " + FormatCount(counts.refused);
  if (counts.skipped != 0) text += L"\r\nThreads skipped: " + FormatCount(counts.skipped);
  if (counts.truncated + counts.refused + counts.skipped != 0) {
    text +=
        L"\r\n\r\n" +
        TranslateText(L"Not every thread or chain could be read, so these counts are a minimum rather than a total.");
  }
  return {std::move(text), static_cast<UINT>(counts.cycles != 0 ? MB_ICONWARNING : MB_ICONINFORMATION)};
}

}  // namespace

WaitChainReader OpenWaitChainSession() {
  using platform::FindSystemExport;
  constexpr const wchar_t* kLibrary = L"advapi32.dll";
  static const auto open =
      FindSystemExport<decltype(OpenThreadWaitChainSession)>(kLibrary, "OpenThreadWaitChainSession");
  static const auto close =
      FindSystemExport<decltype(CloseThreadWaitChainSession)>(kLibrary, "CloseThreadWaitChainSession");
  static const auto get_chain = FindSystemExport<decltype(GetThreadWaitChain)>(kLibrary, "GetThreadWaitChain");

  const HWCT opened = open && close && get_chain ? open(0, nullptr) : nullptr;
  if (!opened) return {};
  return [session = std::shared_ptr<void>(opened, close)](DWORD thread_id) {
    return ReadWaitChain(get_chain, session.get(), thread_id);
  };
}

UserMessage AnalyzeWaitChains(const core::ProcessKey& key, const WaitChainReader& read, const std::stop_token& stop) {
  const platform::VerifiedProcess process = platform::OpenVerifiedProcess(key, SYNCHRONIZE);
  if (!process) return DescribeOpenFailure(process);
  if (!IsRunning(process.handle.Get())) return ProcessGoneMessage();
  const std::optional<std::vector<DWORD>> thread_ids = ListThreadIds(key.pid);
  if (!thread_ids || !read) return {N_(L"Windows could not start the wait-chain analysis.")};

  WaitChainCounts counts;
  for (const DWORD thread_id : *thread_ids) {
    const auto chain = stop.stop_requested() ? std::nullopt : ReadThread(process.handle.Get(), key, thread_id, read);
    if (chain) {
      counts.Add(*chain);
    } else {
      ++counts.skipped;
    }
  }
  return Report(counts);
}

}  // namespace zorv::host
