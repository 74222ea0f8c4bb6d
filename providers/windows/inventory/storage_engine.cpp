/*
 * Loads esent.dll on the first request and resolves the entry points into one table that all
 * callers share. The outcome is settled once: later calls get the same pointer, or null again,
 * without another attempt.
 */
#include "providers/windows/inventory/storage_engine.h"

#include "platform/late_bound.h"

namespace zorv::providers {
namespace {

// Stops at the first export that cannot be bound and leaves the later pointers unset, so the table
// may be used only when this returns true.
bool Bind(HMODULE library, StorageEngine& engine) {
  using platform::BindExport;
  return BindExport(library, "JetCreateInstanceW", engine.createInstance) &&
         BindExport(library, "JetSetSystemParameterW", engine.setSystemParameter) &&
         BindExport(library, "JetInit", engine.init) && BindExport(library, "JetTerm", engine.term) &&
         BindExport(library, "JetBeginSessionW", engine.beginSession) &&
         BindExport(library, "JetEndSession", engine.endSession) &&
         BindExport(library, "JetAttachDatabaseW", engine.attachDatabase) &&
         BindExport(library, "JetDetachDatabaseW", engine.detachDatabase) &&
         BindExport(library, "JetOpenDatabaseW", engine.openDatabase) &&
         BindExport(library, "JetCloseDatabase", engine.closeDatabase) &&
         BindExport(library, "JetGetObjectInfoW", engine.getObjectInfo) &&
         BindExport(library, "JetOpenTableW", engine.openTable) &&
         BindExport(library, "JetCloseTable", engine.closeTable) &&
         BindExport(library, "JetGetTableColumnInfoW", engine.getTableColumnInfo) &&
         BindExport(library, "JetMove", engine.move) && BindExport(library, "JetRetrieveColumn", engine.retrieveColumn);
}

}  // namespace

const StorageEngine* SystemStorageEngine() {
  static StorageEngine engine;
  // Initialisation of a local static runs once even when threads race here, and the others wait
  // for it. Detach gives up ownership of the module, so the library stays loaded for as long as
  // the bound pointers may be called.
  static const bool bound = Bind(platform::LoadSystemLibrary(L"esent.dll").Detach(), engine);
  return bound ? &engine : nullptr;
}

}  // namespace zorv::providers
