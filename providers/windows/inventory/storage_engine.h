// The entry points of the Extensible Storage Engine. It is a large library that most runs never need, so it is loaded
// at the first read of the app history and not at start-up. Usable from any thread.
#pragma once

#include <windows.h>

#include <esent.h>

namespace zorv::providers {

struct StorageEngine {
  decltype(JetCreateInstanceW)* createInstance;
  decltype(JetSetSystemParameterW)* setSystemParameter;
  decltype(JetInit)* init;
  decltype(JetTerm)* term;
  decltype(JetBeginSessionW)* beginSession;
  decltype(JetEndSession)* endSession;
  decltype(JetAttachDatabaseW)* attachDatabase;
  decltype(JetDetachDatabaseW)* detachDatabase;
  decltype(JetOpenDatabaseW)* openDatabase;
  decltype(JetCloseDatabase)* closeDatabase;
  decltype(JetGetObjectInfoW)* getObjectInfo;
  decltype(JetOpenTableW)* openTable;
  decltype(JetCloseTable)* closeTable;
  decltype(JetGetTableColumnInfoW)* getTableColumnInfo;
  decltype(JetMove)* move;
  decltype(JetRetrieveColumn)* retrieveColumn;
};

// Null when the library or any of its entry points is missing.
const StorageEngine* SystemStorageEngine();

}  // namespace zorv::providers
