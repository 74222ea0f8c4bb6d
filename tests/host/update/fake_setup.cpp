// An installer that only says how it was called.
#include "tests/host/update/update_script.h"

int main(int count, char** arguments) {
  using namespace zorv::tests;
  std::string line = "setup";
  for (int i = 1; i < count; ++i) line += std::string(" <") + arguments[i] + '>';
  Journal(line);
  return std::stoi(Variable(kSetupExitVariable));
}
