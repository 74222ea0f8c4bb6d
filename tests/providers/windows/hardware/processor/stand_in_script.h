// How a test steers a stand-in library: a variable names what should go wrong, and another collects the calls.
#pragma once

#include <windows.h>

#include <string>

namespace zorv::tests {

inline std::string ReadScriptVariable(const char* name) {
  char text[4096];
  const DWORD length = GetEnvironmentVariableA(name, text, sizeof(text));
  return {text, length < sizeof(text) ? length : 0};
}

// "fail NAME", "crash NAME" or "hang NAME". A call hangs until the script changes.
inline void SetScript(const std::string& script) { SetEnvironmentVariableA("STAND_IN_SCRIPT", script.c_str()); }
inline bool ScriptIs(const std::string& script) { return ReadScriptVariable("STAND_IN_SCRIPT") == script; }

inline std::string StandInCalls() { return ReadScriptVariable("STAND_IN_CALLS"); }
inline void ClearStandInCalls() { SetEnvironmentVariableA("STAND_IN_CALLS", nullptr); }

// For the library: false when the call is to fail.
inline bool EnterCall(const std::string& name) {
  SetEnvironmentVariableA("STAND_IN_CALLS", (StandInCalls() + name + " ").c_str());
  if (ScriptIs("crash " + name)) *reinterpret_cast<volatile int*>(8) = 0;
  while (ScriptIs("hang " + name)) Sleep(10);
  return !ScriptIs("fail " + name);
}

}  // namespace zorv::tests
