// Stands in for Platform.dll. Slots and offsets are plain numbers here, so that a wrong one in the product shows.
#include <algorithm>
#include <cstring>

#include "tests/providers/windows/hardware/processor/stand_in_script.h"

namespace {

using zorv::tests::EnterCall;

// Begins with a pointer to a table of functions, as a C++ object with virtual methods does on
// Windows. The pointer refers to the object's own slots, so a copy would still use those of the
// original.
struct Object {
  void** table = slots;
  void* slots[20] = {};
};
Object platform, manager, cpu;

bool Init(Object* self, const char* text, bool flag) {
  const bool succeeds = EnterCall("Init") && self == &platform && !text && !flag;
  // Left behind on success too, and set after EnterCall, whose Windows calls could replace it.
  SetLastError(4242);
  return succeeds;
}
bool UnInit(Object*) { return EnterCall("UnInit"); }
Object* GetManager(Object* self) { return EnterCall("GetManager") && self == &platform ? &manager : nullptr; }
Object* GetDevice(Object* self, int type, int index) {
  return EnterCall("GetDevice") && self == &manager && type == 0 && index == 0 ? &cpu : nullptr;
}

int GetParameters(Object* self, char* record) {
  // The caller must hand over a record of 192 zero bytes; one stray byte makes the read fail.
  if (!EnterCall("Read") || self != &cpu || std::count(record, record + 192, 0) != 192) return -1;
  if (zorv::tests::ScriptIs("unsupported")) return 4;
  const auto put = [&](int offset, auto value) { std::memcpy(record + offset, &value, sizeof(value)); };
  // Fills the fields that are not set below with junk, so that reading a wrong offset does not
  // give a harmless zero.
  std::memset(record, 0x55, 192);
  put(48, 1.5);
  put(64, zorv::tests::ScriptIs("negative") ? -1.0 : 1.125);
  put(72, 61.5);
  put(80, 1.25);
  put(104, 142.0f);
  put(108, 88.5f);
  put(140, 2000.0f);
  put(164, 60.0f);
  put(168, 12.0f);
  return 0;
}

}  // namespace

extern "C" __declspec(dllexport) void* GetPlatform() {
  platform.slots[0] = reinterpret_cast<void*>(Init);
  platform.slots[1] = reinterpret_cast<void*>(UnInit);
  platform.slots[2] = reinterpret_cast<void*>(GetManager);
  manager.slots[3] = reinterpret_cast<void*>(GetDevice);
  cpu.slots[17] = reinterpret_cast<void*>(GetParameters);
  return EnterCall("GetPlatform") ? &platform : nullptr;
}
