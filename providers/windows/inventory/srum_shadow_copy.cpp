#include "providers/windows/inventory/srum_shadow_copy.h"

// In this order: each needs the one before.
// clang-format off
#include <vss.h>
#include <vswriter.h>
#include <vsbackup.h>
// clang-format on
#include <vsserror.h>

#include "core/model/printf.h"
#include "platform/late_bound.h"

namespace zorv::providers {
namespace {

using platform::ComPtr;

constexpr wchar_t kLibrary[] = L"vssapi.dll";
constexpr std::size_t kVolumeLength = 3;  // "C:\"

std::string FormatHresult(HRESULT result) { return core::Printf("0x%08lX", static_cast<unsigned long>(result)); }

// Each step returns false once it has noted why there is no shadow copy.
class SnapshotMaker {
 public:
  SrumVssSnapshot Make(const std::wstring& source, const SnapshotWaitPolicy& wait_slice) {
    std::wstring device;
    if (!Connect() || !Prepare(source.substr(0, kVolumeLength)) || !Take(wait_slice) || !FindDevice(device)) {
      return {.error = error_};
    }
    return {.components = components_, .path = device + L'\\' + source.substr(kVolumeLength)};
  }

 private:
  bool Fail(const char* step, HRESULT result) {
    error_ = std::string(step) + " failed (hr=" + FormatHresult(result) + ")";
    return false;
  }
  bool Check(const char* step, HRESULT result) { return SUCCEEDED(result) || Fail(step, result); }

  bool Connect() {
    static const auto create = platform::FindSystemExport<decltype(CreateVssBackupComponentsInternal)>(
        kLibrary, "CreateVssBackupComponentsInternal");
    const HRESULT result = create ? create(&components_) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return (SUCCEEDED(result) && components_) || Fail("CreateVssBackupComponents", result);
  }

  // This context involves no writers, and its shadow copy is deleted when the components are released.
  bool Prepare(std::wstring volume) {
    VSS_ID set_id = {};
    return Check("InitializeForBackup", components_->InitializeForBackup(nullptr)) &&
           Check("SetContext", components_->SetContext(VSS_CTX_FILE_SHARE_BACKUP)) &&
           Check("SetBackupState", components_->SetBackupState(false, false, VSS_BT_COPY, false)) &&
           Check("StartSnapshotSet", components_->StartSnapshotSet(&set_id)) &&
           Check("AddToSnapshotSet", components_->AddToSnapshotSet(volume.data(), VSS_ID{}, &snapshot_id_));
  }

  bool Take(const SnapshotWaitPolicy& wait_slice) {
    ComPtr<IVssAsync> operation;
    const HRESULT result = components_->DoSnapshotSet(&operation);
    if (FAILED(result) || !operation) return Fail("DoSnapshotSet", result);
    error_ = AwaitSnapshotSet(*operation.Get(), wait_slice);
    if (!error_.empty()) components_->AbortBackup();
    return error_.empty();
  }

  bool FindDevice(std::wstring& device) {
    static const auto free_properties = platform::FindSystemExport<decltype(VssFreeSnapshotPropertiesInternal)>(
        kLibrary, "VssFreeSnapshotPropertiesInternal");
    VSS_SNAPSHOT_PROP properties = {};
    if (!Check("GetSnapshotProperties", components_->GetSnapshotProperties(snapshot_id_, &properties))) return false;
    if (properties.m_pwszSnapshotDeviceObject) device = properties.m_pwszSnapshotDeviceObject;
    if (free_properties) free_properties(&properties);
    if (device.empty()) error_ = "Snapshot device object was empty";
    return !device.empty();
  }

  ComPtr<IVssBackupComponents> components_;
  VSS_ID snapshot_id_ = {};
  std::string error_;
};

std::string PollSnapshotSet(IVssAsync& operation, const SnapshotWaitPolicy& wait_slice) {
  while (const std::uint32_t slice = wait_slice()) {
    operation.Wait(slice);
    HRESULT status = S_OK;
    if (const HRESULT query = operation.QueryStatus(&status, nullptr); FAILED(query)) status = query;
    if (status == VSS_S_ASYNC_FINISHED) return {};
    if (status != VSS_S_ASYNC_PENDING) {
      return "DoSnapshotSet did not complete successfully (hr=" + FormatHresult(status) + ")";
    }
  }
  return "DoSnapshotSet was abandoned before it completed";
}

}  // namespace

std::string AwaitSnapshotSet(IVssAsync& operation, const SnapshotWaitPolicy& wait_slice) {
  std::string error = PollSnapshotSet(operation, wait_slice);
  if (!error.empty()) {
    operation.Cancel();
    operation.Wait(INFINITE);
  }
  return error;
}

SrumVssSnapshot CreateVssSnapshot(const std::wstring& source, const SnapshotWaitPolicy& wait_slice) {
  if (!wait_slice) return {.error = "No wait policy was supplied for DoSnapshotSet"};
  if (source.size() < kVolumeLength || source[1] != L':' || source[2] != L'\\') {
    return {.error = "Source path is not a drive-letter path"};
  }
  return SnapshotMaker().Make(source, wait_slice);
}

}  // namespace zorv::providers
