// The order of the storage engine's calls, against an engine that only keeps a journal and serves a few rows.
#include "providers/windows/inventory/srum_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace zorv::providers {
namespace {

struct EngineState {
  std::string journal;
  std::deque<JET_ERR> attachCodes;
  JET_ERR initCode = JET_errSuccess;
  std::vector<std::wstring> names;  // the rows of every table
  JET_ERR endCode = JET_errNoCurrentRecord;
  std::size_t row = 0;
  int openTables = 0;
} state;

JET_ERR Note(const char* call, JET_ERR code = JET_errSuccess) {
  state.journal += call + std::string(" ");
  return code;
}

JET_ERR OpenAnyTable() {
  ++state.openTables;
  return JET_errSuccess;
}

JET_ERR Retrieve(JET_SESID, JET_TABLEID, JET_COLUMNID, void* buffer, unsigned long capacity, unsigned long* size,
                 JET_GRBIT, JET_RETINFO*) {
  const std::wstring& name = state.names.at(state.row);
  *size = name.size() * sizeof(wchar_t);
  std::memcpy(buffer, name.data(), std::min(*size, capacity));
  return *size > capacity ? JET_wrnBufferTruncated : JET_errSuccess;
}

constexpr StorageEngine kEngine = {
    .createInstance =
        [](JET_INSTANCE* instance, const wchar_t*) {
          *instance = 1;
          return Note("create");
        },
    .setSystemParameter = [](auto...) -> JET_ERR { return JET_errSuccess; },
    .init = [](auto...) { return Note("init", state.initCode); },
    .term = [](auto...) { return Note("term"); },
    .beginSession = [](auto...) { return Note("begin"); },
    .endSession = [](auto...) { return Note("end"); },
    .attachDatabase =
        [](auto...) {
          const JET_ERR code = state.attachCodes.at(0);
          state.attachCodes.pop_front();
          return Note("attach", code);
        },
    .detachDatabase = [](auto...) { return Note("detach"); },
    .openDatabase = [](auto...) { return Note("open"); },
    .closeDatabase = [](auto...) { return Note("close"); },
    .getObjectInfo = [](auto...) { return OpenAnyTable(); },
    .openTable = [](auto...) { return OpenAnyTable(); },
    .closeTable = [](auto...) -> JET_ERR {
      --state.openTables;
      return JET_errSuccess;
    },
    .getTableColumnInfo = [](auto...) { return OpenAnyTable(); },
    .move = [](JET_SESID, JET_TABLEID, long step, JET_GRBIT) -> JET_ERR {
      state.row = step == JET_MoveNext ? state.row + 1 : 0;
      return state.row < state.names.size() ? JET_errSuccess : state.endCode;
    },
    .retrieveColumn = Retrieve,
};

TEST(SrumDatabaseTest, RepairsOnlyADirtyCopyAndUndoesOnlyWhatSucceeded) {
  constexpr JET_ERR kDirty = JET_errDatabaseDirtyShutdown;
  const std::string clean = "create init begin attach open close detach end term ",
                    refused = "create init begin attach end term ";
  const struct {
    EngineState engine;
    bool repairs;
    std::string journal, error;
  } cases[] = {
      {{.attachCodes = {0}}, true, clean, ""},
      {{.attachCodes = {kDirty, 0}}, true, refused + "repair " + clean, ""},
      {{.attachCodes = {kDirty, kDirty}}, true, refused + "repair " + refused, "JetAttachDatabaseW failed (-550)"},
      {{.attachCodes = {kDirty}},
       false,
       refused + "repair ",
       "JetAttachDatabaseW failed (-550); repair attempt failed: no"},
      {{.attachCodes = {-1206}}, true, refused, "JetAttachDatabaseW failed (-1206)"},
      {{.initCode = -1}, true, "create init term ", "JetInit failed"},
  };
  for (const auto& test : cases) {
    state = test.engine;
    const auto repair = [&](std::string& why) {
      Note("repair");
      why = "no";
      return test.repairs;
    };
    std::string error;
    EXPECT_EQ(SrumDatabase(&kEngine).OpenSrumDatabase(LR"(C:\scratch\copy.dat)", error, repair), test.error.empty());
    EXPECT_EQ(error, test.error);
    EXPECT_EQ(state.journal, test.journal);
  }
}

TEST(SrumDatabaseTest, TellsTheEndOfATableFromAFailure) {
  state = {.attachCodes = {0}, .names = {L"ab", std::wstring(65, L'x'), L"cd"}};
  SrumDatabase database(&kEngine);
  std::string error;
  ASSERT_TRUE(database.OpenSrumDatabase(L"copy.dat", error, {}));
  EXPECT_EQ(database.ListSrumTables(), (std::vector<std::wstring>{L"ab", L"cd"}));
  EXPECT_EQ(database.OpenTable(L"ab", SrumAccess::kColumnsOnly)->ReadSrumColumns().size(), 2U);

  state.endCode = JET_errReadVerifyFailure;
  EXPECT_TRUE(database.ListSrumTables().empty());
  EXPECT_TRUE(database.OpenTable(L"ab", SrumAccess::kColumnsOnly)->ReadSrumColumns().empty());
  state.names.clear();
  EXPECT_EQ(database.OpenTable(L"ab", SrumAccess::kSequential)->NextRow(), SrumMove::kFailed);
  EXPECT_EQ(state.openTables, 0);
}

}  // namespace
}  // namespace zorv::providers
