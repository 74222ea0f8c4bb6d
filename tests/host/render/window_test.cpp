/*
 * Drives real Win32 windows, a popup menu, a dialog and message boxes through the renderer's
 * wrappers and checks what a caller can see. A handler returns a value to answer a message, or
 * std::nullopt to hand it to the next older handler and at last to the window's own procedure.
 * SendMessageW runs the handlers before it returns, so results can be checked on the next line. A
 * message box blocks its caller, so its key press has to come from a handler of the owner window.
 */
#include "host/render/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host/render/dialog.h"
#include "host/render/menu.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

TEST(Window, HandlerMayThrowOrDestroyItsWindowAndIsThenReleased) {
  auto token = std::make_shared<int>();
  const HWND window = CreateWindowTranslated({.className = L"ZORV.Test", .style = WS_POPUP},
                                             [token](const Message& message) -> MessageResult {
                                               if (message.id == WM_APP) throw std::runtime_error("lost");
                                               if (message.id != WM_APP + 1) return std::nullopt;
                                               DestroyWindow(message.window);
                                               // The test and the stored handler hold one reference
                                               // apiece, so 2 means that the handler's captures are
                                               // still alive after its window was destroyed.
                                               return token.use_count();
                                             });
  // The exception must not escape through SendMessageW, and the window must still answer the next
  // message.
  SendMessageW(window, WM_APP, 0, 0);
  EXPECT_EQ(SendMessageW(window, WM_APP + 1, 0, 0), 2);
  EXPECT_EQ(token.use_count(), 1);
}

// One window's handlers share one subclass, and must still behave as a stack of subclasses does.
TEST(Window, HandlersAnswerNewestFirstAndPassOnToTheOlderOnes) {
  std::wstring seen;
  const auto note = [&seen](const Message& message, wchar_t handler) {
    // Creating and destroying a window sends many other messages, so just these two are recorded.
    if (message.id == WM_APP) seen += handler;
    if (message.id == WM_NCDESTROY) seen += std::wstring(L"~") + handler;
  };
  const HWND window = CreateWindowTranslated({.className = L"ZORV.Test", .style = WS_POPUP},
                                             [&](const Message& message) -> MessageResult {
                                               note(message, L'1');
                                               return std::nullopt;
                                             });
  SubclassWindow(window, [&](const Message& message) -> MessageResult {
    note(message, L'2');
    if (message.id != WM_APP) return std::nullopt;
    // The older handler and then the window's own procedure, which answers an unknown message with 0.
    return 40 + CallDefault(message);
  });
  SubclassWindow(window, [&](const Message& message) -> MessageResult {
    note(message, L'3');
    if (message.id == WM_APP && message.wParam == 1) {
      // A handler added while a message is on its way answers only the messages after it.
      SubclassWindow(message.window, [&](const Message& later) -> MessageResult {
        note(later, L'4');
        return std::nullopt;
      });
    }
    return std::nullopt;
  });

  // Handler 3 passes on, then 2 records itself and reaches 1 through CallDefault, which yields 0:
  // 40 + 0.
  EXPECT_EQ(SendMessageW(window, WM_APP, 1, 0), 40);
  EXPECT_EQ(seen, L"321");
  seen.clear();
  EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 40);
  EXPECT_EQ(seen, L"4321");
  seen.clear();
  DestroyWindow(window);
  EXPECT_EQ(seen, L"~4~3~2~1");
}

TEST(Menu, KeepsItsTextsAndAnswersMnemonics) {
  PopupMenu menu;
  menu.AddSeparator();
  menu.AddRaw(1, L"R&&D &notes\tCtrl+N");
  menu.AddSeparator();
  menu.AddSeparator();
  menu.Add(2, L"&End task", {.enabled = false});
  menu.Add(3, L"&Open");
  menu.Add(4, L"&Other");
  // Seven additions leave five items: the leading separator is dropped and the two adjacent ones
  // become one.
  EXPECT_EQ(GetMenuItemCount(menu.Handle()), 5);
  wchar_t text[32] = {};
  MENUITEMINFOW info{.cbSize = sizeof(info), .fMask = MIIM_STRING, .dwTypeData = text, .cch = std::size(text)};
  GetMenuItemInfoW(menu.Handle(), 3, FALSE, &info);
  EXPECT_STREQ(text, L"&Open");

  const auto type = [&](wchar_t key) {
    return HandleMenuMessage(
        {nullptr, WM_MENUCHAR, MAKEWPARAM(key, MF_POPUP), reinterpret_cast<LPARAM>(menu.Handle())});
  };
  // The low word of an answer is a position. Two items share O, so the first, at position 3, is
  // selected but not run. D follows a doubled ampersand, which is literal, and E belongs to a
  // disabled item, so neither is answered.
  EXPECT_EQ(type(L'N'), MAKELRESULT(0, MNC_EXECUTE));
  EXPECT_EQ(type(L'o'), MAKELRESULT(3, MNC_SELECT));
  EXPECT_EQ(type(L'd'), std::nullopt);
  EXPECT_EQ(type(L'e'), std::nullopt);
}

TEST(Dialog, AnchorsFollowTheSizeAndItCanBeShownAgain) {
  constexpr DialogControl kControls[] = {
      {ControlKind::kEdit, 10, L"", {10, 10, 180, 28}, 0, Anchor::kStretch},
      {ControlKind::kButton, IDCANCEL, L"Close", {110, 60, 80, 28}, 0, Anchor::kEnd, Anchor::kEnd},
  };
  Dialog dialog({.size = {200, 100}, .controls = kControls, .resizable = true});
  int closed = 0;
  dialog.OnClose([&] { ++closed; });
  // The close handler is set once and must count both rounds.
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(dialog.Show(nullptr));
    const int edit_width = Width(WholeRect(dialog.Item(10)));
    const RECT frame = WholeRect(dialog.Window());
    PlaceWindow(dialog.Window(), RectAt(50, 50, Width(frame) + 40, Height(frame) + 30));
    EXPECT_EQ(Width(WholeRect(dialog.Item(10))), edit_width + 40);
    SendMessageW(dialog.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_EQ(closed, round);
  }
}

// Presses the key in the message box as soon as that waits for input.
int AnswerWithKey(UINT flags, WPARAM key) {
  const platform::OwnedWindow owner(CreateWindowTranslated(
      {.className = L"ZORV.Test", .style = WS_POPUP | WS_VISIBLE}, [&key](const Message& message) -> MessageResult {
        if (message.id == WM_ENTERIDLE && key != 0) {
          // Posted, not sent, so that the box's own message loop translates the key. WM_ENTERIDLE
          // can arrive repeatedly, and the exchange with 0 keeps it to one key press.
          PostMessageW(reinterpret_cast<HWND>(message.lParam), WM_KEYDOWN, std::exchange(key, 0), 0);
        }
        return std::nullopt;
      }));
  return ShowMessageBox(owner.Get(), L"End it?", L"Question", flags);
}

TEST(MessageBox, OnlyADeliberateAnswerIsYes) {
  EXPECT_EQ(AnswerWithKey(MB_YESNO | MB_DEFBUTTON2, VK_RETURN), IDNO);
  // A plain Win32 Yes/No box ignores Escape; here it must count as No.
  EXPECT_EQ(AnswerWithKey(MB_YESNO, VK_ESCAPE), IDNO);
  EXPECT_EQ(AnswerWithKey(MB_YESNO, VK_RETURN), IDYES);
  EXPECT_EQ(AnswerWithKey(MB_OK, VK_ESCAPE), IDOK);
}

}  // namespace
}  // namespace zorv::host
