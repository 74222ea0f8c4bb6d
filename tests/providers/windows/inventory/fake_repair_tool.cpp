// Stands in for esentutl.exe. The "database" is a file that holds the exit code to give, or nothing in order to hang.
#include <windows.h>

#include <fstream>
#include <string_view>

int main(int count, char** arguments) {
  constexpr int kBadCommandLine = 99;
  if (count != 4 || std::string_view(arguments[1]) != "/p" || std::string_view(arguments[3]) != "/o") {
    return kBadCommandLine;
  }
  std::ifstream database(arguments[2]);
  int exit_code = 0;
  if (!(database >> exit_code)) Sleep(INFINITE);
  return exit_code;
}
