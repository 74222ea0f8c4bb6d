/*
 * Works in stages that each keep what they achieved: the module, the interface table, the session
 * handle. A stage returns nothing on success or the state that stopped it, so a later connect
 * resumes where the last one failed. Polling then goes through the request link that the callbacks
 * module supplies, for the domains announced so far. Calls into the library's interface run under
 * the fault latch, and a caught fault becomes kFaulted. The public methods hold the mutex
 * throughout, except the fault query.
 */
#include "providers/windows/hardware/processor/intel_ipf_session.h"

#include <algorithm>

#include "core/model/printf.h"
#include "platform/late_bound.h"
#include "providers/windows/hardware/processor/intel_ipf_callbacks.h"
#include "providers/windows/hardware/processor/vendor_library.h"
#include "providers/windows/hardware/telemetry_log.h"

namespace zorv::providers {
namespace {

namespace ipf = platform::ipf;
using enum IpfClientState;

constexpr std::string_view kClientVersion = "1.0.11402";

void Log(std::string_view text) { AppendTelemetryLogLine(kIntelIpfLog, text); }

std::string Decimal(ipf::Result result) { return std::to_string(static_cast<std::int32_t>(result)); }

// Stops at the first NUL, or takes the whole array when the library filled it without one.
std::string TextOf(const ipf::VersionText& text) { return {text, std::ranges::find(text, '\0')}; }

ipf::CoreInterface AskForVersion(std::string_view version) {
  ipf::CoreInterface core{};
  // Copies at most one character less than the field holds; the zeroed struct then supplies the
  // terminator.
  version.copy(core.clientVersion, sizeof(core.clientVersion) - 1);
  return core;
}

bool HasRequiredEntries(const ipf::CoreInterface& core) {
  // Checked before the table is stored, because later calls go through these pointers without
  // testing them.
  return core.init && core.requiredEntry && core.setAppInterface && core.sessionCreate && core.sessionDestroy &&
         core.sessionConnect && core.sessionDisconnect;
}

}  // namespace

IpfClientState IpfSession::ConnectIntelIpf() {
  const std::lock_guard lock(mutex_);
  if (!connected_) {
    if (const Failure failure = LoadIpfCore()) return *failure;
    if (const Failure failure = InitializeIpfCore()) return *failure;
    if (const Failure failure = OpenSession()) return *failure;
    connected_ = true;
    Log("Intel Dynamic Tuning session connected");
  }
  // Evaluated on every call, so a connected session moves from kNoParticipants to kReading once
  // domains have been announced.
  return AnnouncedIpfDomains().empty() ? kNoParticipants : kReading;
}

IpfSession::Failure IpfSession::LoadIpfCore() {
  const std::wstring folder =
      ServiceImageFolder(ReadInstalledPath(LR"(SYSTEM\CurrentControlSet\Services\ipfsvc)", L"ImagePath"));
  // Tested before the loaded module, so a service that is no longer registered reports
  // kNotInstalled even if its library is still in the process.
  if (folder.empty()) {
    Log("ipfsvc is not registered; Intel Dynamic Tuning is not installed");
    return kNotInstalled;
  }
  if (module_) return std::nullopt;

  AddDllDirectory(folder.c_str());  // the library loads its siblings by name, and later
  const std::wstring path = folder + L"ipfcore.dll";
  // Detach gives up ownership, which keeps the library loaded after the temporary wrapper is gone.
  module_ = LoadVendorLibrary(path).Detach();
  if (module_) return std::nullopt;
  Log(core::Printf("LoadLibraryExW(ipfcore.dll) failed with Win32 error %lu", GetLastError()));
  return kLoadFailed;
}

IpfSession::Failure IpfSession::InitializeIpfCore() {
  if (core_) return std::nullopt;
  auto* const get_interface = platform::FindExport<ipf::GetIpfInterface>(module_, "GetIpfInterface");
  if (!get_interface) {
    Log("ipfcore.dll does not export GetIpfInterface");
    return kNoEntryPoint;
  }

  ipf::CoreInterface core = AskForVersion(kClientVersion);
  ipf::Result result{};
  const auto ask = [&] { result = get_interface(&core); };
  if (!latch_.Run(ask)) return ReportFault();
  // A refusal may still name the library's own SDK version. The second attempt asks for exactly
  // that version, from a fresh struct so that nothing of the first reply remains.
  if (result != ipf::Result::kOk && core.sdkVersion[0] != '\0') {
    core = AskForVersion(TextOf(core.sdkVersion));
    if (!latch_.Run(ask)) return ReportFault();
  }
  if (result != ipf::Result::kOk || !HasRequiredEntries(core)) {
    Log("GetIpfInterface refused the client: rc " + Decimal(result));
    return kRefused;
  }

  Log("ipfcore " + TextOf(core.coreVersion) + " sdk " + TextOf(core.sdkVersion) + "; calling IpfCore_Init");
  if (const Failure failure = CallOrFail("IpfCore_Init", kRefused, [&] { return core.init(); })) return failure;
  // Stored only after init succeeded: a filled core_ is what makes later connects skip this stage,
  // and a failed init is tried again from the start.
  core_ = core;
  return std::nullopt;
}

IpfSession::Failure IpfSession::OpenSession() {
  app_ = MakeIpfAppInterface();
  Log("calling IpfCore_SetAppIface");
  // The library receives the address of a member, not of a local, so the table stays valid after
  // this call.
  const auto introduce = [this] { return core_->setAppInterface(&app_); };
  if (const Failure failure = CallOrFail("IpfCore_SetAppIface", kRefused, introduce)) return failure;

  // A handle survives a failed connect and a lost connection, so a retry reconnects it instead of
  // creating another session.
  if (handle_ == kIpfNoHandle) {
    Log("calling IpfCore_SessionCreate");
    if (!latch_.Run([this] { handle_ = core_->sessionCreate(nullptr); })) return ReportFault();
    // Both values mean failure; storing only kIpfNoHandle leaves the other methods a single value
    // to test.
    if (handle_ == 0 || handle_ == kIpfNoHandle) {
      handle_ = kIpfNoHandle;
      Log("IpfCore_SessionCreate returned no session");
      return kNoSession;
    }
  }

  Log("calling IpfCore_SessionConnect");
  return CallOrFail("IpfCore_SessionConnect", kNoSession, [this] { return core_->sessionConnect(handle_); });
}

template <typename Call>
IpfSession::Failure IpfSession::CallOrFail(std::string_view name, IpfClientState failure, Call call) {
  ipf::Result result{};
  // A fault takes precedence over the caller's failure state, since the result was then never
  // assigned.
  if (!latch_.Run([&] { result = call(); })) return ReportFault();
  if (result == ipf::Result::kOk) return std::nullopt;
  Log(std::string(name) + " failed: rc " + Decimal(result));
  return failure;
}

IpfPoll IpfSession::PollIpfTemperatures() {
  const std::lock_guard lock(mutex_);
  const IpfCoreLink link = AttachedIpfCore();
  const std::vector<IpfParticipantRecord> domains = AnnouncedIpfDomains();
  if (!connected_ || !link.request || domains.empty()) return {kNoParticipants};

  IpfTemperatures temperatures;
  for (const IpfParticipantRecord& domain : domains) {
    if (ClassifyIpfDomain(domain) == IpfDomainClass::kIgnored) continue;
    std::uint32_t raw = 0;
    ipf::DataItem response{ipf::DataType::kNumber, &raw, sizeof(raw), 0};
    ipf::Result result{};
    const auto request = [&] {
      result = link.request(link.core, domain.participantId, domain.domainId, nullptr, &response, ipf::kGetTemperature,
                            ipf::kNoInstance);
    };
    if (!latch_.Run(request)) return {ReportFault()};
    if (result == ipf::Result::kSessionDisconnected) {
      Log("Intel Dynamic Tuning session was disconnected");
      // Drops the readings gathered in this poll and makes the next connect run OpenSession again.
      // Other error results only leave their own domain out of the map.
      connected_ = false;
      return {kNoSession};
    }
    if (result == ipf::Result::kOk) temperatures[{domain.participantId, domain.domainId}] = raw;
  }
  const IpfClientState state = temperatures.empty() ? kNoTemperatures : kReading;
  return {state, std::move(temperatures)};
}

void IpfSession::CloseIpfSession() {
  const std::lock_guard lock(mutex_);
  if (Faulted()) return;
  // Cleared before the library is called, so a fault while closing cannot leave a handle that
  // would be closed a second time.
  if (const ipf::Handle handle = std::exchange(handle_, kIpfNoHandle); handle != kIpfNoHandle) {
    const auto close = [&] {
      core_->sessionDisconnect(handle);
      core_->sessionDestroy(handle);
    };
    if (!latch_.Run(close)) return Log("ipfcore.dll faulted closing the session");
  }
  connected_ = false;
  ForgetIpfAnnouncements();
}

IpfClientState IpfSession::ReportFault() const {
  Log("ipfcore.dll faulted (" + platform::DescribeVendorFault(latch_.Fault()) +
      "); Intel Dynamic Tuning is not called again in this run");
  return kFaulted;
}

IpfSession& GetIpfSession() {
  static IpfSession& session = *new IpfSession;
  return session;
}

std::wstring ServiceImageFolder(std::wstring_view image_path) {
  if (image_path.starts_with(L'"')) {
    image_path.remove_prefix(1);
    image_path = image_path.substr(0, image_path.find(L'"'));
  }
  const std::size_t separator = image_path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? L"" : std::wstring(image_path.substr(0, separator + 1));
}

}  // namespace zorv::providers
