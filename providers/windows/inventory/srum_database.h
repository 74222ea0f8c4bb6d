// A copy of the usage database, opened read-only in a storage-engine instance whose files all lie beside the copy.
// Belongs to the thread of the read.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "providers/windows/inventory/srum_tables.h"
#include "providers/windows/inventory/storage_engine.h"

namespace zorv::providers {

class SrumDatabase final : public ISrumTables {
 public:
  // Returns false with the reason in its argument.
  using Repair = std::function<bool(std::string& error)>;

  explicit SrumDatabase(const StorageEngine* engine = SystemStorageEngine()) : engine_(engine) {}
  SrumDatabase(const SrumDatabase&) = delete;
  SrumDatabase& operator=(const SrumDatabase&) = delete;
  ~SrumDatabase() override { CloseSrumDatabase(); }

  // A copy that was not shut down cleanly is repaired once and tried again.
  bool OpenSrumDatabase(const std::wstring& path, std::string& error, const Repair& repair);

  std::vector<std::wstring> ListSrumTables() override;
  std::unique_ptr<ISrumCursor> OpenTable(const std::wstring& name, SrumAccess access) override;

 private:
  // Each gives the reason for a failure, or an empty text.
  std::string StartInstance(const std::wstring& folder);
  std::string TryOpen(const std::wstring& path);
  void CloseSrumDatabase();

  const StorageEngine* engine_;
  JET_INSTANCE instance_ = 0;
  std::optional<JET_SESID> session_;
  std::optional<JET_ERR> attach_code_;
  std::optional<JET_DBID> database_;
};

}  // namespace zorv::providers
