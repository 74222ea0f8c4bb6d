#include "providers/windows/inventory/srum_database.h"

#include <array>
#include <atomic>
#include <utility>

#include "providers/windows/inventory/srum_repair.h"

namespace zorv::providers {
namespace {

constexpr unsigned long kObjectListWithoutStatistics = 1;  // JET_ObjInfoListNoStats, which the toolchain lacks
constexpr std::size_t kMaxNameUnits = 64;

// Positive codes are warnings.
constexpr bool Failed(JET_ERR code) { return code < JET_errSuccess; }

std::wstring NextInstanceName() {
  static std::atomic<std::uint64_t> opens = 0;
  return L"ZorvSrumReader-" + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(opens++);
}

// Owns an open table: one of the database's, or a temporary one in which the engine lists tables or columns.
class TableCursor final : public ISrumCursor {
 public:
  TableCursor(const StorageEngine& engine, JET_SESID session, JET_TABLEID table)
      : engine_(engine), session_(session), table_(table) {}
  TableCursor(const TableCursor&) = delete;
  TableCursor& operator=(const TableCursor&) = delete;
  ~TableCursor() override { engine_.closeTable(session_, table_); }

  SrumColumns ReadSrumColumns() override {
    JET_COLUMNLIST list = {.cbStruct = sizeof(list)};
    if (Failed(engine_.getTableColumnInfo(session_, table_, nullptr, &list, sizeof(list), JET_ColInfoList))) return {};
    TableCursor rows(engine_, session_, list.tableid);
    SrumColumns columns;
    SrumMove move = rows.NextRow();
    for (; move == SrumMove::kOnRow; move = rows.NextRow()) {
      SrumColumnId id = 0;
      const Name name = rows.RetrieveName(list.columnidcolumnname);
      if (name.text.empty() || !rows.Retrieve(list.columnidcolumnid, std::as_writable_bytes(std::span(&id, 1))))
        continue;
      columns.try_emplace(name.text, id);
    }
    return move == SrumMove::kPastEnd ? columns : SrumColumns{};
  }

  SrumMove NextRow() override {
    const JET_ERR code = engine_.move(session_, table_, std::exchange(step_, JET_MoveNext), 0);
    if (code == JET_errNoCurrentRecord) return SrumMove::kPastEnd;
    return Failed(code) ? SrumMove::kFailed : SrumMove::kOnRow;
  }

  std::optional<std::size_t> Retrieve(SrumColumnId column, std::span<std::byte> buffer) override {
    unsigned long size = 0;
    const JET_ERR code = engine_.retrieveColumn(session_, table_, column, buffer.data(),
                                                static_cast<unsigned long>(buffer.size()), &size, 0, nullptr);
    if (code != JET_errSuccess || size > buffer.size()) return std::nullopt;
    return size;
  }

  struct Name {
    std::wstring text;
    bool whole = false;
  };

  Name RetrieveName(SrumColumnId column) {
    std::array<wchar_t, kMaxNameUnits + 1> units = {};
    const bool whole = Retrieve(column, std::as_writable_bytes(std::span(units).first(kMaxNameUnits))).has_value();
    return {units.data(), whole};
  }

 private:
  const StorageEngine& engine_;
  JET_SESID session_;
  JET_TABLEID table_;
  long step_ = static_cast<long>(JET_MoveFirst);
};

}  // namespace

bool SrumDatabase::OpenSrumDatabase(const std::wstring& path, std::string& error, const Repair& repair) {
  error = TryOpen(path);
  if (attach_code_ == JET_errDatabaseDirtyShutdown) {
    CloseSrumDatabase();  // the tool needs the folder to itself
    std::string repair_error;
    error = repair(repair_error) ? TryOpen(path) : error + "; repair attempt failed: " + repair_error;
  }
  return error.empty();
}

std::string SrumDatabase::StartInstance(const std::wstring& folder) {
  JET_INSTANCE created = 0;
  if (!engine_ || Failed(engine_->createInstance(&created, NextInstanceName().c_str()))) {
    return "JetCreateInstanceW failed";
  }
  instance_ = created;
  engine_->setSystemParameter(&instance_, 0, JET_paramRecovery, 0, L"Off");
  engine_->setSystemParameter(&instance_, 0, JET_paramCircularLog, 1, nullptr);
  for (const unsigned long parameter : {JET_paramSystemPath, JET_paramLogFilePath, JET_paramTempPath}) {
    if (!folder.empty()) engine_->setSystemParameter(&instance_, 0, parameter, 0, folder.c_str());
  }
  // A failing JetInit that frees the instance also clears the handle; one that does not is still owed its JetTerm.
  return Failed(engine_->init(&instance_)) ? "JetInit failed" : "";
}

std::string SrumDatabase::TryOpen(const std::wstring& path) {
  CloseSrumDatabase();
  if (std::string error = StartInstance(SrumDatabaseFolder(path)); !error.empty()) return error;

  JET_SESID session = 0;
  if (Failed(engine_->beginSession(instance_, &session, nullptr, nullptr))) return "JetBeginSessionW failed";
  session_ = session;

  attach_code_ = engine_->attachDatabase(session, path.c_str(), JET_bitDbReadOnly);
  if (Failed(*attach_code_)) return "JetAttachDatabaseW failed (" + std::to_string(*attach_code_) + ")";

  JET_DBID database = 0;
  const JET_ERR code = engine_->openDatabase(session, path.c_str(), nullptr, &database, JET_bitDbReadOnly);
  if (Failed(code)) return "JetOpenDatabaseW failed (" + std::to_string(code) + ")";
  database_ = database;
  return {};
}

void SrumDatabase::CloseSrumDatabase() {
  if (session_) {
    if (database_) engine_->closeDatabase(*session_, *database_, 0);
    if (attach_code_ && !Failed(*attach_code_)) engine_->detachDatabase(*session_, nullptr);
    engine_->endSession(*session_, 0);
  }
  if (instance_ != 0 && instance_ != JET_instanceNil) engine_->term(instance_);
  instance_ = 0;
  session_.reset();
  attach_code_.reset();
  database_.reset();
}

std::vector<std::wstring> SrumDatabase::ListSrumTables() {
  JET_OBJECTLIST list = {.cbStruct = sizeof(list)};
  if (!session_ || !database_ ||
      Failed(engine_->getObjectInfo(*session_, *database_, JET_objtypTable, nullptr, nullptr, &list, sizeof(list),
                                    kObjectListWithoutStatistics))) {
    return {};
  }
  TableCursor rows(*engine_, *session_, list.tableid);
  std::vector<std::wstring> names;
  SrumMove move = rows.NextRow();
  for (; move == SrumMove::kOnRow; move = rows.NextRow()) {
    if (auto name = rows.RetrieveName(list.columnidobjectname); name.whole) names.push_back(std::move(name.text));
  }
  if (move == SrumMove::kFailed) names.clear();
  return names;
}

std::unique_ptr<ISrumCursor> SrumDatabase::OpenTable(const std::wstring& name, SrumAccess access) {
  const JET_GRBIT options = JET_bitTableReadOnly | (access == SrumAccess::kSequential ? JET_bitTableSequential : 0);
  JET_TABLEID table = 0;
  if (!session_ || !database_ ||
      Failed(engine_->openTable(*session_, *database_, name.c_str(), nullptr, 0, options, &table))) {
    return nullptr;
  }
  return std::make_unique<TableCursor>(*engine_, *session_, table);
}

}  // namespace zorv::providers
