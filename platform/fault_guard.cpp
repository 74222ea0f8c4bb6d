#include "platform/fault_guard.h"

#include <windows.h>

namespace zorv::platform {

// The compiler only covers calls with __try, so this stays out of line and calls through a pointer.
[[gnu::noinline]] std::uint32_t CallGuarded(void (*call)(void*), void* context) {
  volatile std::uint32_t code = 0;
  __try {
    call(context);
  } __except (code = GetExceptionCode(), EXCEPTION_EXECUTE_HANDLER) {
  }
  return code;
}

}  // namespace zorv::platform
