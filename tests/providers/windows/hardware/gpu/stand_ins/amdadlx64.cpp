// One integrated GPU.
#include "tests/providers/windows/hardware/gpu/stand_ins/stand_in.h"

namespace {

constexpr int kFail = 3, kBadVersion = 5, kAdlInitError = 8;

// Makes a method that writes a constant. The constant's own type sets how many bytes are written,
// so 55.0 writes a double and 2400 an int; changing a literal's type changes the layout the caller
// sees.
template <auto kGood, auto kOdd = kGood>
constexpr auto kGive = [](void*, decltype(kGood)* out) {
  *out = controls.trouble == kOddValues ? kOdd : kGood;
  return 0;
};

// Like kGive, but for sensor reads: it can crash or hang first, and a refused read leaves the
// output untouched.
template <auto kGood, auto kOdd = kGood>
constexpr auto kMeasure = [](void* self, decltype(kGood)* out) {
  CrashOrHangIfAsked();
  return controls.trouble == kValuesFail ? kFail : kGive<kGood, kOdd>(self, out);
};

constexpr char kName[] = "Red GPU", kPnpString[] = "PCI\\VEN_1002\\1";

Object metrics = {{1, kRelease},
                  {5, kMeasure<2400, -1>},
                  {6, kMeasure<1000, 0>},
                  {7, kMeasure<55.0, 151.0>},
                  {8, kMeasure<70.0, -20.0>},
                  {9, kMeasure<120.0>},
                  {10, kMeasure<150.0>}};
// Odd values withdraw support for the last metric, board power, so a reader has to fall back from
// 150 to the 120 in slot 9 of the metrics.
Object support = {{1, kRelease},    {4, kGive<true>}, {5, kGive<true>},       {6, kGive<true>},
                  {7, kGive<true>}, {8, kGive<true>}, {9, kGive<true, false>}};
// The plus sign turns the array into a pointer, which is the type the caller's output expects.
Object gpu = {{1, kRelease}, {5, kGive<1>}, {7, kGive<+kName>}, {9, kGive<+kPnpString>}, {18, kGive<77>}};
Object monitoring = {{1, kRelease},
                     {18, [](void*, void* of, void** out) { return of == &gpu ? HandOut(metrics, out) : kFail; }},
                     {21, [](void*, void* of, void** out) { return of == &gpu ? HandOut(support, out) : kFail; }}};
// Positions run from 4 up to, but not including, 5, so a reader that starts at 0 instead of asking
// for the beginning gets a failure.
Object list = {{1, kRelease},
               {3, [](void*) { return controls.trouble == kEndlessList ? 65U : 1U; }},
               {5, [](void*) { return 4U; }},
               {6, [](void*) { return controls.trouble == kEndlessList ? 69U : 5U; }},
               {11, [](void*, unsigned index, void** out) { return index == 4 ? HandOut(gpu, out) : kFail; }}};
Object root = {{1, [](void*, void** out) { return HandOut(list, out); }},
               {9, [](void*, void** out) { return HandOut(monitoring, out); }}};

}  // namespace

EXPORT int ADLXInitialize(std::uint64_t version, void** out) {
  // Counted before the checks, so refused starts are included.
  ++controls.starts;
  if (version != 0x0001000000000000) return kBadVersion;
  if (controls.trouble == kInitFails) return kAdlInitError;
  *out = &root;
  return 0;
}
EXPORT int ADLXTerminate() {
  ++controls.shutdowns;
  if (controls.trouble == kCrashAtShutdown) Crash();
  return 0;
}
EXPORT int ADLXQueryVersion(const char** version) {
  *version = "1.4";
  return 0;
}
