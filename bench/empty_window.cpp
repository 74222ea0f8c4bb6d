// The least that a windowed program can do, after loading the libraries that its arguments name.
#include <windows.h>

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) LoadLibraryA(argv[index]);

  const WNDCLASSW window_class{.lpfnWndProc = DefWindowProcW,
                               .hInstance = GetModuleHandleW(nullptr),
                               .hbrBackground = GetSysColorBrush(COLOR_WINDOW),
                               .lpszClassName = L"Empty"};
  RegisterClassW(&window_class);
  const HWND window = CreateWindowW(window_class.lpszClassName, L"Empty", WS_OVERLAPPEDWINDOW, 0, 0, 1356, 822, nullptr,
                                    nullptr, window_class.hInstance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) DispatchMessageW(&message);
}
