// Stands in for a test program that ends in one of the ways the test run must tell apart, named by its argument.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr const char* kStart =
    "[==========] Running 2 tests from 1 test suite.\n"
    "[----------] Global test environment set-up.\n"
    "[ RUN      ] StandIn.First\n";

void Print(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

void PrintSummary(const char* counts) {
  Print("[----------] Global test environment tear-down\n");
  Print(counts);
}

}  // namespace

int main(int argc, char** argv) {
  const char* const way = argc > 1 ? argv[1] : "";
  const auto is = [way](const char* name) { return std::strcmp(way, name) == 0; };
  Print(kStart);
  if (is("passes")) {
    PrintSummary("[==========] 2 tests from 1 test suite ran. (5 ms total)\n[  PASSED  ] 2 tests.\n");
  } else if (is("passes_with_a_skip")) {
    PrintSummary(
        "[==========] 2 tests from 1 test suite ran. (5 ms total)\n[  PASSED  ] 1 test.\n"
        "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] StandIn.Second\n");
  } else if (is("reports_a_failure")) {
    PrintSummary(
        "[==========] 2 tests from 1 test suite ran. (5 ms total)\n[  PASSED  ] 1 test.\n"
        "[  FAILED  ] 1 test, listed below:\n[  FAILED  ] StandIn.Second\n\n 1 FAILED TEST\n");
  } else if (is("miscounts")) {
    PrintSummary("[==========] 3 tests from 1 test suite ran. (5 ms total)\n[  PASSED  ] 2 tests.\n");
  } else if (is("runs_no_test")) {
    PrintSummary("[==========] 0 tests from 0 test suites ran. (0 ms total)\n[  PASSED  ] 0 tests.\n");
  } else if (is("crashes_after_its_summary")) {
    PrintSummary("[==========] 2 tests from 1 test suite ran. (5 ms total)\n[  PASSED  ] 2 tests.\n");
    int* volatile nowhere = nullptr;
    *nowhere = 1;
  } else if (is("hangs")) {
    std::this_thread::sleep_for(std::chrono::minutes(10));
  }
  return 0;  // "stops_early" and any other way: in the middle of the first test
}
