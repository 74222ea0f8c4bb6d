// The real program over a made-up machine with one of everything, for looking at what the test bench has no hardware
// for. It takes the program's own options. ZORV_SHOWCASE_PROCESSES and ZORV_SHOWCASE_PROCESSORS size the machine.
#include <cstdlib>

#include "host/app/run_application.h"
#include "platform/environment.h"
#include "tests/support/full_machine_services.h"

int main() {
  using namespace zorv;
  tests::FullMachineOptions machine;
  if (const char* count = std::getenv("ZORV_SHOWCASE_PROCESSES")) machine.processCount = std::atoi(count);
  if (const char* count = std::getenv("ZORV_SHOWCASE_PROCESSORS")) machine.logicalProcessorCount = std::atoi(count);

  std::vector<std::wstring> arguments = platform::SplitCommandLine(GetCommandLineW());
  arguments.erase(arguments.begin());
  return host::RunApplication(arguments, std::make_unique<tests::FullMachineServices>(machine), SW_SHOWNORMAL);
}
