#include "host/render/window.h"

#include <commctrl.h>
#include <dwmapi.h>

#include <deque>
#include <memory>

#include "host/render/translation.h"
#include "resources/resource_ids.h"

namespace zorv::host {
namespace {

MessageResult CallGuarded(const MessageHandler& handler, const Message& message) {
  try {
    return handler(message);
  } catch (...) {
    // Unwinding through Windows' own frames is undefined; the message takes its usual course instead.
    return std::nullopt;
  }
}

// All of a window's handlers, behind one subclass. A subclass finds its place through a window property, which under
// Wine is a round trip to its server: with a subclass for each handler, a list with four of them would pay for five
// with every message that it passes on.
class HandlerChain {
 public:
  static constexpr UINT_PTR kSubclassId = 1;
  static constexpr wchar_t kProperty[] = L"ZORV.Handlers";  // where a further handler finds the chain

  explicit HandlerChain(MessageHandler first) { Add(std::move(first)); }

  void Add(MessageHandler handler) { handlers_.push_back(std::move(handler)); }  // it answers before the others

  LRESULT Receive(const Message& message);
  // The handlers older than `index`, newest first, and then the window's own procedure.
  LRESULT PassOn(const Message& message, std::size_t index);

 private:
  // A handler may destroy its window, and the chain with it, while outer messages are still on their way through.
  class Passing {
   public:
    explicit Passing(HandlerChain& chain) : chain_(chain) { ++chain_.passing_; }
    ~Passing() {
      if (--chain_.passing_ == 0 && chain_.window_gone_) delete &chain_;
    }
    Passing(const Passing&) = delete;
    Passing& operator=(const Passing&) = delete;

   private:
    HandlerChain& chain_;
  };

  MessageResult Call(std::size_t index, const Message& message);

  std::deque<MessageHandler> handlers_;  // oldest first; adding one moves none of the others
  int passing_ = 0;
  bool window_gone_ = false;
};

// Where the message that a handler is answering has got to, for CallDefault. The innermost is the latest.
struct HandlerPlace {
  HandlerChain* chain;
  HWND window;
  std::size_t index;
  const HandlerPlace* outer;
};
thread_local const HandlerPlace* innermost_place = nullptr;

LRESULT CALLBACK SubclassProc(HWND window, UINT id, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR chain) {
  return reinterpret_cast<HandlerChain*>(chain)->Receive({window, id, wparam, lparam});
}

MessageResult HandlerChain::Call(std::size_t index, const Message& message) {
  const HandlerPlace place{this, message.window, index, innermost_place};
  innermost_place = &place;
  const MessageResult result = CallGuarded(handlers_[index], message);
  innermost_place = place.outer;
  return result;
}

LRESULT HandlerChain::Receive(const Message& message) {
  if (message.id != WM_NCDESTROY) return PassOn(message, handlers_.size());
  // Every handler sees the window's last message, whatever the others answer.
  const Passing passing(*this);
  for (std::size_t index = handlers_.size(); index-- > 0;) Call(index, message);
  RemoveWindowSubclass(message.window, SubclassProc, kSubclassId);
  RemovePropW(message.window, kProperty);
  window_gone_ = true;
  return DefSubclassProc(message.window, message.id, message.wParam, message.lParam);
}

LRESULT HandlerChain::PassOn(const Message& message, std::size_t index) {
  const Passing passing(*this);
  while (index-- > 0) {
    if (const MessageResult result = Call(index, message)) return *result;
    if (window_gone_) return 0;
  }
  return window_gone_ ? 0 : DefSubclassProc(message.window, message.id, message.wParam, message.lParam);
}

void EnsureWindowClass(HINSTANCE instance, const WindowOptions& options) {
  [[maybe_unused]] static const bool common_controls = [] {
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&classes);
  }();

  WNDCLASSEXW known{.cbSize = sizeof(known)};
  if (GetClassInfoExW(instance, options.className, &known) || GetClassInfoExW(nullptr, options.className, &known))
    return;
  const WNDCLASSEXW ours{
      .cbSize = sizeof(ours),
      .style = options.classStyle,
      .lpfnWndProc = DefWindowProcW,
      .hInstance = instance,
      .hIcon = options.style & WS_CHILD ? nullptr : LoadIconW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON)),
      .hCursor = LoadCursorW(nullptr, IDC_ARROW),
      .lpszClassName = options.className};
  RegisterClassExW(&ours);
}

}  // namespace

HWND CreateWindowTranslated(const WindowOptions& options, MessageHandler handler) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  EnsureWindowClass(instance, options);
  const RECT& bounds = options.bounds;
  const HWND window =
      CreateWindowExW(options.exStyle, options.className, TranslateText(options.title).c_str(), options.style,
                      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, options.parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(options.id)), instance, nullptr);
  SubclassWindow(window, std::move(handler));
  return window;
}

void SubclassWindow(HWND window, MessageHandler handler) {
  if (!window || !handler) return;
  if (auto* chain = static_cast<HandlerChain*>(GetPropW(window, HandlerChain::kProperty))) {
    chain->Add(std::move(handler));
    return;
  }
  auto chain = std::make_unique<HandlerChain>(std::move(handler));
  if (!SetPropW(window, HandlerChain::kProperty, chain.get())) return;
  if (SetWindowSubclass(window, SubclassProc, HandlerChain::kSubclassId, reinterpret_cast<DWORD_PTR>(chain.get())))
    std::ignore = chain.release();
  else
    RemovePropW(window, HandlerChain::kProperty);
}

LRESULT CallDefault(const Message& message) {
  if (const HandlerPlace* place = innermost_place; place && place->window == message.window)
    return place->chain->PassOn(message, place->index);
  return DefSubclassProc(message.window, message.id, message.wParam, message.lParam);
}

LRESULT SendTextMessage(HWND window, UINT message, WPARAM wparam, std::wstring_view english) {
  return SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(TranslateText(english).c_str()));
}

void SetWindowTextRaw(HWND window, std::wstring_view text) {
  if (WindowText(window) != text) SetWindowTextW(window, std::wstring(text).c_str());
}

bool HasWindowClass(HWND window, const wchar_t* name) {
  wchar_t actual[64];
  return GetClassNameW(window, actual, std::size(actual)) > 0 &&
         CompareStringOrdinal(actual, -1, name, -1, TRUE) == CSTR_EQUAL;
}

std::wstring WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window), L'\0');
  if (!text.empty()) text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1));
  return text;
}

void SetWindowTextTranslated(HWND window, std::wstring_view english) {
  SetWindowTextRaw(window, TranslateText(english));
}

bool IsWindowShowing(HWND window) {
  if (!IsWindowVisible(window) || IsIconic(window)) return false;
  DWORD cloaked = 0;
  return FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) || cloaked == 0;
}

bool FocusIsEditControl() { return HasWindowClass(GetFocus(), WC_EDITW); }

}  // namespace zorv::host
