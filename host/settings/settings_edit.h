// A change to the settings record that the store can keep and make again later, on a record that another run of the
// program may have saved meanwhile. It cannot hold a reference: it is a function that captures nothing, with values
// that are copied into the edit. A view is kept as a copy of what it shows; a pointer to data is refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/settings/app_settings.h"

namespace zorv::host {
namespace settings_edit {

template <typename T>
struct Kept {
  using type = T;
};
template <>
struct Kept<std::string_view> {
  using type = std::string;
};
template <>
struct Kept<std::wstring_view> {
  using type = std::wstring;
};
template <>
struct Kept<const char*> {
  using type = std::string;
};
template <>
struct Kept<const wchar_t*> {
  using type = std::wstring;
};

template <typename T>
struct IsReferenceHolder : std::false_type {};
template <typename T>
struct IsReferenceHolder<std::reference_wrapper<T>> : std::true_type {};
template <typename T>
struct IsReferenceHolder<std::function<T>> : std::true_type {};  // it may capture anything

}  // namespace settings_edit

// What an edit keeps of a value it is given. A value of a class type owns what it holds; the setting descriptors of
// ui_keys.h, which name constant texts, are the one kind that holds views.
template <typename T>
using KeptValue = typename settings_edit::Kept<std::decay_t<T>>::type;

template <typename T>
concept KeepableValue =
    (!std::is_pointer_v<KeptValue<T>> || std::is_function_v<std::remove_pointer_t<KeptValue<T>>>) &&
    !std::is_member_object_pointer_v<KeptValue<T>> && !settings_edit::IsReferenceHolder<KeptValue<T>>::value;

// `apply` holds nothing itself: a lambda without captures, or a function. It takes the record and the kept values.
template <typename Apply, typename... Values>
concept SettingsEditFunction =
    (KeepableValue<Values> && ...) && (std::is_empty_v<Apply> || std::is_function_v<std::remove_pointer_t<Apply>>) &&
    std::is_invocable_v<const Apply&, AppSettings&, const KeptValue<Values>&...>;

class SettingsEdit {
 public:
  template <typename Apply, typename... Values>
    requires SettingsEditFunction<Apply, Values...>
  explicit SettingsEdit(Apply apply, Values&&... values)
      : run_([apply, kept = std::tuple<KeptValue<Values>...>(std::forward<Values>(values)...)](AppSettings& settings) {
          std::apply([&](const auto&... value) { std::invoke(apply, settings, value...); }, kept);
        }) {}

  void operator()(AppSettings& settings) const { run_(settings); }

 private:
  std::function<void(AppSettings&)> run_;
};

}  // namespace zorv::host
