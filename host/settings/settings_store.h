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
#include "host/settings/settings_json.h"

namespace zorv::host {

std::wstring SettingsFilePath();

// Why the file stands in the way of saving: it is never replaced by a record that did not come from it.
enum class SaveRefusal : unsigned {
  kUnreadable,     // it is there, and could not be read
  kNotMovedAside,  // it cannot be used, and could not be kept aside under another name
  kNoRoom,         // it can be read again, but it has no room for this run's changes beside all that it holds
};

class SettingsStore {
 public:
  // Runs on the record in force and on the stored one, so it must assign values rather than toggle them. While a
  // file is in the way it is kept, and run again on the file's record once that can be read: so it holds its own
  // values rather than references, and changes no more of a record than it means to, one entry of a key that holds
  // several, say.
  using Edit = std::function<void(AppSettings&)>;
  using Observer = std::function<void(const AppSettings& before, const AppSettings& now)>;

  // Loads the file. An empty path turns loading and saving off.
  explicit SettingsStore(std::wstring path);

  const AppSettings& Get() const { return in_force_; }
  const AppSettings* operator->() const { return &in_force_; }
  const std::wstring& Path() const { return path_; }

  // Takes effect at once and is saved at once.
  void Change(const Edit& edit);
  void SetFlag(const UiFlag& flag, bool value);
  // Takes effect for this run only: the file keeps the user's own value.
  void Override(const Edit& edit);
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

  // Until the file is out of the way, each save reads it again: once it can be read it is taken, with this run's
  // changes made again on it, and only a file that cannot be used is moved aside. A file that has no room for those
  // changes stays as it is. The listener hears of each reason once, at the first save that it stops.
  void SaveSettings();
  void OnSaveRefused(std::function<void(SaveRefusal)> listener) { on_refused_ = std::move(listener); }

 private:
  void LoadSettings();
  // Nothing when the file cannot be used; then it is cleared out of the way, or it stands in the way.
  std::optional<SettingsReadResult> ReadStoredSettings();
  // What to write once the file may be out of the way; nothing while it is not.
  std::optional<std::string> TakeStoredSettings();
  void Announce();

  std::wstring path_;
  AppSettings stored_;
  AppSettings in_force_;
  AppSettings announced_;  // as the observers last saw them
  bool announcing_ = false;
  std::optional<SaveRefusal> refusal_;  // while a file that could not be used is still in the way
  std::vector<Edit> edits_while_refused_;
  std::function<void(SaveRefusal)> on_refused_;
  std::set<SaveRefusal> told_;
  bool stores_changes_ = true;
  std::deque<Observer> observers_;  // adding one must not move one that is running
};

}  // namespace zorv::host
