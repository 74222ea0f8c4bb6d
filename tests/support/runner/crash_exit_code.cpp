// Linked into every Windows test program. Wine's debugger may end a program that crashed with exit code 0, and the
// run would then judge it by whatever it printed before. Here a crash ends the program with the exception's code.
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI EndWithTheExceptionCode(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  char line[128];  // no stream: the crash may have come while one was locked
  const int length = std::snprintf(line, sizeof line, "Unhandled exception 0x%08lx at %p: the test program ends.\n",
                                   record.ExceptionCode, record.ExceptionAddress);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
  TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

[[maybe_unused]] const LPTOP_LEVEL_EXCEPTION_FILTER kUsualFilter = SetUnhandledExceptionFilter(EndWithTheExceptionCode);

}  // namespace
