#include "host/actions/process_menu_items.h"

#include "host/actions/process_tools.h"
#include "host/render/value_format.h"
#include "host/shell/shell_process.h"
#include "providers/windows/system/process_priority.h"

namespace zorv::host {
namespace {

void AddInspectItem(MenuBuilder& menu) {
  menu.Add(IDM_INSPECT, N_(L"Inspect"), {.isDefault = true});
  menu.AddSeparator();
}

void AddControlItems(MenuBuilder& menu, bool several) {
  menu.Add(IDM_FORCE_QUIT, several ? N_(L"Force quit selected tasks") : N_(L"Force quit"));
  menu.Add(IDM_END_TREE, several ? N_(L"End selected process trees") : N_(L"End process tree"));
  menu.Add(IDM_FORCE_QUIT_TREE, several ? N_(L"Force quit selected process trees") : N_(L"Force quit process tree"));
  menu.AddSeparator();
  menu.Add(IDM_SUSPEND, several ? N_(L"Suspend selected tasks") : N_(L"Suspend"));
  menu.Add(IDM_RESUME, several ? N_(L"Resume selected tasks") : N_(L"Resume"));
  menu.AddSeparator();
}

void AddPriorityMenu(MenuBuilder& menu, const core::ProcessKey& key) {
  MenuBuilder submenu = menu.AddSubmenu(N_(L"Set priority"));
  const DWORD current = ReadPriorityClass(key);
  for (int id = IDM_PRIORITY_FIRST; const PriorityItem& item : kPriorityItems) {
    submenu.Add(id++, item.name, {.checked = providers::PriorityClassFromLevel(item.level) == current, .radio = true});
  }
}

void AddAffinityMenu(MenuBuilder& menu, const core::ProcessKey& key) {
  const wchar_t* const title = N_(L"Set affinity");
  if (!IsSingleAffinityGroup()) {
    return menu.AddSubmenu(title).Add(0, N_(L"Unavailable for this processor-group topology"), {.enabled = false});
  }
  const std::optional<AffinityMasks> masks = ReadAffinity(key);
  if (!masks) return menu.Add(0, title, {.enabled = false});

  MenuBuilder submenu = menu.AddSubmenu(title);
  submenu.Add(IDM_AFFINITY_ALL, N_(L"All processors"), {.checked = masks->process == masks->system});
  submenu.AddSeparator();
  for (int processor = 0; processor <= IDM_AFFINITY_LAST - IDM_AFFINITY_FIRST; ++processor) {
    const DWORD_PTR bit = DWORD_PTR{1} << processor;
    if (!(masks->system & bit)) continue;
    submenu.AddRaw(IDM_AFFINITY_FIRST + processor, FormatPlaceholders(L"CPU %1", {FormatInt(processor)}),
                   {.checked = (masks->process & bit) != 0});
  }
}

void AddLookUpItems(MenuBuilder& menu, bool several) {
  if (!several) menu.Add(IDM_PROCESS_LOCATION, N_(L"Open file location"));
  menu.Add(IDM_SEARCH_PROCESS_ONLINE, N_(L"Search online"));
  menu.Add(IDM_COPY_PROCESS_NAME, N_(L"Copy process name"));
}

}  // namespace

void BuildProcessContextMenu(MenuBuilder& menu, std::span<const core::ProcessKey> keys,
                             const IProcessViewItems* view_items) {
  const core::ProcessKey& key = keys.front();
  const bool several = keys.size() > 1;
  const bool full = view_items != nullptr;

  if (!several) AddInspectItem(menu);
  menu.Add(IDM_END_TASK, several ? N_(L"End selected tasks") : N_(L"End task"));
  if (!several && key.pid == ShellProcessId()) menu.Add(IDM_RESTART_EXPLORER, N_(L"Restart"));
  if (full) {
    AddControlItems(menu, several);
    view_items->AddViewItems(menu, keys);
    menu.AddSeparator();
  }
  menu.Add(IDM_EFFICIENCY_MODE, several ? N_(L"Efficiency mode for selected tasks") : N_(L"Efficiency mode"));
  if (full) {
    AddPriorityMenu(menu, key);
    AddAffinityMenu(menu, key);
    menu.Add(IDM_WAIT_CHAIN, N_(L"Analyze wait chain"));
    menu.Add(IDM_UAC_VIRTUALIZATION, N_(L"UAC virtualization"));
  }
  menu.AddSeparator();
  if (!several) menu.Add(IDM_MEMORY_DUMP, N_(L"Create memory dump file"));
  if (full) {
    menu.Add(IDM_GO_TO_SERVICES, N_(L"Go to service(s)"));
  } else {
    menu.Add(IDM_GO_TO_DETAILS, N_(L"Go to details"));
  }
  if (!several) {
    menu.Add(IDM_BRING_TO_FRONT, N_(L"Bring to front"), {.enabled = FindProcessFrontWindow(key).has_value()});
  }
  AddLookUpItems(menu, several);
}

void BuildExitedProcessMenu(MenuBuilder& menu) {
  AddInspectItem(menu);
  AddLookUpItems(menu, false);
}

}  // namespace zorv::host
