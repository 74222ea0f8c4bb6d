// What the stand-in libraries have in common. Each includes it once.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <initializer_list>

#include "tests/providers/windows/hardware/gpu/stand_ins/controls.h"

#define EXPORT extern "C" __declspec(dllexport)

using enum zorv::tests::StandInControls::Trouble;

inline zorv::tests::StandInControls controls;

EXPORT inline zorv::tests::StandInControls* Controls() { return &controls; }

inline void Crash() {
  int* volatile nowhere = nullptr;
  *nowhere = 1;
}

inline void CrashOrHangIfAsked() {
  if (controls.trouble == kCrash) Crash();
  for (; controls.trouble == kHang; Sleep(1)) controls.hanging = true;
}

struct Slot {
  template <typename Lambda>
  Slot(int index, Lambda method) : index(index), method(reinterpret_cast<void*>(+method)) {}

  int index;
  void* method;
};

// An object with a table of methods. Calling a slot that was not filled crashes.
struct Object {
  Object(std::initializer_list<Slot> filled) {
    table = slots.data();
    for (const Slot& slot : filled) slots.at(slot.index) = slot.method;
  }

  void** table;
  std::array<void*, 32> slots{};
};

inline int HandOut(Object& object, void** out) {
  ++controls.liveObjects;
  *out = &object;
  return 0;
}

inline constexpr auto kRelease = [](void*) -> int { return --controls.liveObjects; };
