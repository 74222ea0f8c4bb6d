/*
 * Starts the program as a separate process and drives it through window messages. The finders poll
 * until a window is visible, and the actions and table readers build on them. Text and commands
 * can be sent directly, but list items go through RemoteItem, which places them in the program's
 * memory. The destructor ends the process, whatever state it is in.
 */
#include "tests/support/program/running_program.h"

#include <commctrl.h>

#include <system_error>

#include "host/shell/control_ids.h"
#include "host/shell/main_window.h"
#include "tests/support/start_process.h"

namespace zorv::tests {
namespace {

constexpr DWORD kPatienceMs = 20'000;
constexpr DWORD kSelfTestPatienceMs = 90'000;
constexpr int kMaxTextLength = 1024;

// A list's messages point at memory, which must be in the list's own process.
class RemoteItem {
 public:
  explicit RemoteItem(HANDLE process)
      : process_(process),
        remote_(static_cast<Block*>(VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE))) {}
  RemoteItem(const RemoteItem&) = delete;
  RemoteItem& operator=(const RemoteItem&) = delete;
  ~RemoteItem() { VirtualFreeEx(process_, remote_, 0, MEM_RELEASE); }

  // Returns the text that the list put in the item.
  std::wstring Send(HWND list, UINT message, int row, const LVITEMW& item) const {
    if (!remote_) return {};
    Block block{item, {}};
    // The list writes through this pointer, so it must be an address in the list's process and not
    // in this one.
    block.item.pszText = remote_->text;
    block.item.cchTextMax = kMaxTextLength;
    WriteProcessMemory(process_, remote_, &block, sizeof(block), nullptr);
    // Sent and not posted, so the list has finished with the block before it is read back.
    SendMessageW(list, message, row, reinterpret_cast<LPARAM>(remote_));
    ReadProcessMemory(process_, remote_, &block, sizeof(block), nullptr);
    return block.text;
  }

 private:
  // The item comes first, so the block's address also serves as the LVITEMW pointer that the
  // message needs.
  struct Block {
    LVITEMW item;
    wchar_t text[kMaxTextLength];
  };

  HANDLE process_;
  Block* remote_;
};

// Searches afresh at each poll. A null from `find` is not visible, so it simply means not yet.
HWND WaitForWindow(const std::function<HWND()>& find) {
  HWND window = nullptr;
  return WaitUntil([&] { return IsWindowVisible(window = find()); }) ? window : nullptr;
}

bool IsMainWindow(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, std::size(name));
  return std::wstring_view(name) == host::kMainWindowClass;
}

}  // namespace

// The condition is tried before the clock is read, so it runs at least once, and once more after
// the last sleep.
bool WaitUntil(const std::function<bool()>& condition, DWORD poll_ms) {
  const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
  while (!condition()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(poll_ms);
  }
  return true;
}

// WM_GETTEXT also reads controls of other processes, which GetWindowText does not. The second
// resize cuts the string to what was really copied.
std::wstring TextOf(HWND window) {
  std::wstring text(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), L'\0');
  text.resize(SendMessageW(window, WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data())));
  return text;
}

void ClickButton(HWND parent, int id) {
  PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(parent, id)));
}

void PressKey(HWND window, UINT virtual_key) {
  constexpr LPARAM kOnce = 1;
  PostMessageW(window, WM_KEYDOWN, virtual_key, kOnce);
  // The two flags say that the key was down before and is now released, as in a real key-up.
  PostMessageW(window, WM_KEYUP, virtual_key, MAKELPARAM(kOnce, KF_UP | KF_REPEAT));
}

RunningProgram::RunningProgram(const std::wstring& arguments, const std::filesystem::path& program) {
  const std::wstring command_line = L'"' + program.native() + L"\" " + arguments;
  STARTUPINFOW startup{.cb = sizeof(startup)};
  PROCESS_INFORMATION started{};
  if (!StartProcess(command_line, startup, started, {.application = program.c_str()})) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), program.string());
  }
  // Only the process handle is needed later, so the thread's is closed on leaving the constructor.
  const platform::OwnedHandle thread(started.hThread);
  process_.Reset(started.hProcess);
  id_ = started.dwProcessId;
}

RunningProgram::~RunningProgram() {
  TerminateProcess(process_.Get(), EXIT_FAILURE);
  // TerminateProcess returns before the process is gone. Waiting lets it release its files before
  // a surrounding ProgramProfile removes the folder.
  WaitForExit();
}

HWND RunningProgram::FindVisibleWindow(const std::function<bool(HWND)>& accept) const {
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, nullptr, nullptr));) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == id_ && IsWindowVisible(window) && accept(window)) return window;
  }
  return nullptr;
}

HWND RunningProgram::Window() const {
  return WaitForWindow([this] { return FindVisibleWindow(IsMainWindow); });
}

// The two waits add up: a window that appears after 15 seconds without the control gives null
// after about 35.
HWND RunningProgram::Control(int id) const {
  const HWND window = Window();
  return window ? WaitForWindow([&] { return GetDlgItem(window, id); }) : nullptr;
}

HWND RunningProgram::WindowTitled(std::wstring_view title) const {
  return WaitForWindow([&] { return FindVisibleWindow([&](HWND window) { return TextOf(window) == title; }); });
}

void RunningProgram::PostCommand(int id) const { PostMessageW(Window(), WM_COMMAND, id, 0); }

void RunningProgram::SelectPage(host::PageIndex page) const {
  if (page == host::PageIndex::kSettings) return ClickButton(Window(), host::IDC_SETTINGS);
  const HWND sidebar = Control(host::IDC_SIDEBAR);
  // LB_SETCURSEL does not notify the parent, so the selection message is sent by hand below. The
  // page's number is used as its row in the sidebar.
  SendMessageW(sidebar, LB_SETCURSEL, static_cast<WPARAM>(page), 0);
  SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(host::IDC_SIDEBAR, LBN_SELCHANGE), reinterpret_cast<LPARAM>(sidebar));
}

void RunningProgram::Search(const std::wstring& text) const {
  SendMessageW(Control(host::IDC_SEARCH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int RunningProgram::TableRowCount() const { return ListView_GetItemCount(GetDlgItem(Window(), host::IDC_TABLE)); }

std::wstring RunningProgram::TableCell(int row, int column) const {
  return RemoteItem(Handle()).Send(GetDlgItem(Window(), host::IDC_TABLE), LVM_GETITEMTEXTW, row, {.iSubItem = column});
}

// Each poll scans from the top and takes the first match. If the selected row no longer has the
// text afterwards, the poll fails and the next one scans again.
bool RunningProgram::SelectTableRow(int column, std::wstring_view text) const {
  constexpr UINT kChosen = LVIS_SELECTED | LVIS_FOCUSED;
  const HWND list = Control(host::IDC_TABLE);
  const RemoteItem item(Handle());
  const auto has_text = [&](int row) { return item.Send(list, LVM_GETITEMTEXTW, row, {.iSubItem = column}) == text; };
  return list && WaitUntil([&] {
           for (int row = 0, count = ListView_GetItemCount(list); row < count; ++row) {
             if (!has_text(row)) continue;
             // Row -1 means every row: this clears the old selection and focus before one row gets
             // them.
             item.Send(list, LVM_SETITEMSTATE, -1, {.stateMask = kChosen});
             item.Send(list, LVM_SETITEMSTATE, row, {.state = kChosen, .stateMask = kChosen});
             // A refresh may have moved the rows in between.
             return has_text(ListView_GetNextItem(list, -1, LVNI_SELECTED));
           }
           return false;
         });
}

std::optional<DWORD> RunningProgram::WaitForExit(DWORD milliseconds) const {
  DWORD code = 0;
  // Waiting first matters, since GetExitCodeProcess also succeeds for a running process, with
  // STILL_ACTIVE as its code.
  if (WaitForSingleObject(Handle(), milliseconds) != WAIT_OBJECT_0 || !GetExitCodeProcess(Handle(), &code))
    return std::nullopt;
  return code;
}

std::optional<DWORD> RunningProgram::Close() const {
  PostMessageW(Window(), WM_CLOSE, 0, 0);
  return WaitForExit();
}

std::optional<DWORD> RunSelfTest(const std::wstring& arguments) {
  // The temporary lives until the wait returns; its destructor then ends a run that has taken
  // longer than the limit.
  return RunningProgram(arguments).WaitForExit(kSelfTestPatienceMs);
}

}  // namespace zorv::tests
