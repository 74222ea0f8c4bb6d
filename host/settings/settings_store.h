// The program's one settings record, kept in step with its file. A component changes a setting here and watches
// for the settings that concern it, so that no component needs to know who else cares. User-interface thread only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/settings/app_settings.h"
#include "host/settings/settings_edit.h"
#include "host/settings/settings_json.h"

namespace zorv::host {

// Empty when there is no local application data folder, or when the path cannot be used now.
std::wstring SettingsFilePath();
// The same, but a path that cannot be used now, such as one whose folder another program holds, is kept: the store
// tries it again at each save, and each read and write checks it again. Empty only without a local application data
// folder.
std::wstring SettingsFilePathToTry();

// Why the file stands in the way of saving: it is never replaced by a record that did not come from it.
enum class SaveRefusal : unsigned {
  kUnreadable,     // it is there, or its folder is, and could not be read
  kNotMovedAside,  // it cannot be used, and could not be kept aside under another name
  kNoRoom,         // it can be read again, but it has no room for this run's changes beside all that it holds
  kChangeFailed,   // it can be read, but this run's changes could not be made on what it holds
};

class SettingsStore {
 public:
  using Observer = std::function<void(const AppSettings& before, const AppSettings& now)>;
  // How the file's text becomes a record.
  using Reader = std::function<SettingsReadResult(std::string_view text)>;

  // Loads the file. An empty path turns loading and saving off.
  explicit SettingsStore(std::wstring path, Reader read = ReadSettings);

  const AppSettings& Get() const { return in_force_; }
  const AppSettings* operator->() const { return &in_force_; }
  const std::wstring& Path() const { return path_; }

  // Takes effect at once and is saved at once. The edit runs on the record in force and on the stored one, and at each
  // save until the file holds it, on the record of the file as it is then, which another run of the program may have
  // saved: so it assigns values rather than toggling them, and changes no more of a record than it means to, one entry
  // of a key that holds several, say.
  void Change(const SettingsEdit& edit);
  template <typename Apply, typename... Values>
    requires SettingsEditFunction<Apply, Values...>
  void Change(Apply apply, Values&&... values) {
    Change(SettingsEdit(apply, std::forward<Values>(values)...));
  }
  void SetFlag(const UiFlag& flag, bool value);
  // Takes effect for this run only: the file keeps the user's own value. The edit is not kept.
  void Override(const std::function<void(AppSettings&)>& edit);
  void TreatChangesAsOverrides() { stores_changes_ = false; }

  // An observer may change settings itself; everyone hears of that once all have heard of the first change.
  void OnChange(Observer observer);
  // Calls `react` whenever the value that `select` takes from the settings changes.
  template <typename Select, typename React>
  void Watch(Select select, React react) {
    OnChange([=](const AppSettings& before, const AppSettings& now) {
      if (std::invoke(select, before) != std::invoke(select, now)) react();
    });
  }

  // Each save reads the file again and makes this run's changes that it does not hold yet on it, so that what another
  // run saved meanwhile stays; what the file holds comes into force at the next start. Only a file that cannot be used
  // is moved aside, and until a file that could not be read at the start can be, each save tries it again. A file that
  // has no room for this run's changes, or on which they cannot be made, stays as it is. The listener hears of each
  // reason once, at the first save that it stops.
  void SaveSettings();
  void OnSaveRefused(std::function<void(SaveRefusal)> listener) { on_refused_ = std::move(listener); }

 private:
  struct StoredFile;

  void LoadSettings();
  StoredFile ReadStoredSettings();
  // What to write; nothing while the file is in the way, or cannot be read for now.
  std::optional<std::string> TakeStoredSettings();
  void Announce();

  std::wstring path_;
  Reader read_;
  AppSettings stored_;  // the file's record as last taken, with this run's changes
  // Whether the run knows what the file holds, if anything. Until then the file is taken with all that it holds or
  // not at all, and one that cannot be read is in the way; after, one that cannot be read for now is tried again.
  bool file_taken_ = false;
  std::vector<SettingsEdit> unsaved_;  // this run's changes that the file may not hold yet
  AppSettings in_force_;
  AppSettings announced_;  // as the observers last saw them
  bool announcing_ = false;
  std::optional<SaveRefusal> refusal_;  // while the file stands in the way
  std::function<void(SaveRefusal)> on_refused_;
  std::set<SaveRefusal> told_;
  bool stores_changes_ = true;
  std::deque<Observer> observers_;  // adding one must not move one that is running
};

}  // namespace zorv::host
