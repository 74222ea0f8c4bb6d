// A software adapter, a GPU made of two physical adapters, and a nameless NPU that knows only the first interface.
#include <objbase.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/providers/windows/hardware/gpu/stand_ins/stand_in.h"

namespace {

using std::size_t, std::uint32_t, std::uint64_t;

bool Is(const GUID* id, const wchar_t* text) {
  GUID expected{};
  return SUCCEEDED(IIDFromString(text, &expected)) && *id == expected;
}

// Joins the raw bytes of the arguments without padding. The literal suffixes therefore fix the
// layout: 0U gives four bytes, 1ULL eight and false one.
template <typename... Fields>
std::string Pack(Fields... fields) {
  return (std::string(reinterpret_cast<const char*>(&fields), sizeof(fields)) + ...);
}

// An empty value stands for an unknown property or state. The size must match exactly, so a caller
// with a wrong structure gets an error and not a partial copy.
HRESULT Give(const std::string& value, size_t size, void* out) {
  if (value.empty() || size != value.size()) return E_INVALIDARG;
  std::memcpy(out, value.data(), size);
  return S_OK;
}

// Declared ahead because Property tells the adapters apart by address, while their method table,
// defined further down, needs Property.
extern Object software, gpu, npu;

std::string Property(void* adapter, uint32_t property) {
  if (property == 11) return Pack(adapter != &software);
  // The NPU offers its IDs only as four numbers under property 3, whereas the GPU offers five
  // under property 14, so a reader has to handle both.
  if (adapter == &npu && property == 3) return Pack(0x8086U, 0x7D1DU, 0xAAAABBBBU, 4U);
  if (adapter != &gpu) return {};
  switch (property) {
    case 0:
      return Pack(0xD1F3U, 2);
    case 2:
      // The explicit length of 14 keeps the null and the four bytes behind it; a reader must stop
      // at the null to get "Green GPU".
      return {"Green GPU\0junk", 14};
    case 7:
      return Pack(8ULL << 30);
    case 9:
      return Pack(16ULL << 30);
    case 12:
      return Pack(false);
    case 13:
      return Pack(true);
    case 14:
      return Pack(0x10DEU, 0x2684U, 0x1111U, 0x2222U, 0xA1U);
    case 15:
      return Pack(2U);
    case 16:
      return Pack(0U);
    default:
      return {};
  }
}

// Computes a reading from the physical adapter in input[0], which must be present. For state 2,
// input {1, 0} gives 2 * 1000 = 2000 and {1, 1} gives 2 * 10 = 20, so mixed-up adapters or
// segments show in the sum.
std::string State(uint32_t state, size_t input_size, const uint32_t* input) {
  // Only physical adapter 1 misbehaves, here and in the failure below, so adapter 0 still delivers
  // good values beside it.
  const bool odd = controls.trouble == kOddValues && input[0] == 1;
  const uint64_t physical = input[0] + 1;
  if (controls.trouble == kValuesFail && input[0] == 1) return {};
  if (state == 2 && input_size == 8) return Pack(1ULL, odd ? ~0ULL : physical * (input[1] == 0 ? 1000 : 10));
  if (state == 6 && input_size == 4) return Pack(odd ? NAN : 60.5F - input[0]);
  // For input {1, 1} this gives 201, 898 and 9999. The three differ widely, so reading the wrong
  // field is noticed.
  if (state == 9 && input_size == 8) return Pack(physical * 100 + input[1], 900 - physical, 9999ULL);
  if (state == 10 && input_size == 4) return Pack(physical * 50, physical * 70, 9999ULL);
  return {};
}

// Only the GPU knows the second interface. Success hands out another reference, which the caller
// has to release.
HRESULT QueryInterface(Object* self, const GUID* iid, void** out) {
  const bool known = self == &gpu && Is(iid, L"{a0783366-cfa3-43be-9d79-55b2da97c63c}");
  return known ? HandOut(*self, out) : E_NOINTERFACE;
}

// One table serves the three adapters; self decides what they answer. The size query in slot 7
// succeeds even for an unknown property and then reports 0.
const std::initializer_list<Slot> kAdapter = {
    {0, QueryInterface},
    {2, kRelease},
    {5, [](void* self, uint32_t property) { return !Property(self, property).empty(); }},
    {6,
     [](void* self, uint32_t property, size_t size, void* out) { return Give(Property(self, property), size, out); }},
    {7, [](void* self, uint32_t property, size_t* out) { return Give(Pack(Property(self, property).size()), 8, out); }},
    {8, [](void*, uint32_t state) { return state == 2 || state == 6 || state == 9 || state == 10; }},
    {9, [](void*, uint32_t state, size_t input_size, const uint32_t* input, size_t size,
           void* out) { return Give(State(state, input_size, input), size, out); }},
    {13,
     [](void*, uint32_t property, size_t input_size, const uint32_t*, size_t size, void* out) {
       // Odd values claim 4097 engines, to see that a reader does not loop over whatever count it
       // is given.
       const uint32_t engines = controls.trouble == kOddValues ? 4097 : 3;
       return Give(property == 16 && input_size == 4 ? Pack(engines) : "", size, out);
     }},
};
Object software(kAdapter), gpu(kAdapter), npu(kAdapter);

// Shared by all lists and overwritten by each CreateAdapterList call, so a caller must finish with
// one list before it asks for the next.
Object* listed = nullptr;  // after the software adapter
Object list = {{2, kRelease},
               {3,
                [](void*, uint32_t index, const GUID* iid, void** out) -> HRESULT {
                  if (!Is(iid, L"{f0db4c7f-fe5a-42a2-bd62-f2a6cf6fc83e}")) return E_NOINTERFACE;
                  // An index above 0 relies on listed being set, which holds for indices below the
                  // count from slot 4.
                  return HandOut(index == 0 ? software : *listed, out);
                }},
               {4, [](void*) { return listed ? 2U : 1U; }}};

HRESULT CreateAdapterList(void*, uint32_t count, const GUID* attribute, const GUID* iid, void** out) {
  if (count != 1 || !Is(iid, L"{526c7776-40e9-459b-b711-f32ad76dfc28}")) return E_INVALIDARG;
  // An old runtime does not know the first two attributes and returns just the software adapter
  // for them; the GPU then appears only under the last two, and the NPU not at all.
  const bool old = controls.trouble == kOldRuntime;
  listed = nullptr;
  if (!old && Is(attribute, L"{b69eb219-3ded-4464-979f-a00bd4687006}")) listed = &gpu;
  if (!old && Is(attribute, L"{d46140c4-add7-451b-9e56-06fe8c3b58ed}")) listed = &npu;
  if (old && Is(attribute, L"{0c9ece4d-2f6e-4f01-8c96-e89e331b47b1}")) listed = &gpu;
  if (old && Is(attribute, L"{8c47866b-7583-450d-f0f0-6bada895af4b}")) listed = &gpu;
  return HandOut(list, out);
}

Object factory = {{2, kRelease}, {3, CreateAdapterList}};

}  // namespace

EXPORT HRESULT DXCoreCreateAdapterFactory(const GUID* iid, void** out) {
  if (controls.trouble == kInitFails || !Is(iid, L"{78ee5945-c36e-4b13-a669-005dd11c0f06}")) return E_FAIL;
  return HandOut(factory, out);
}
