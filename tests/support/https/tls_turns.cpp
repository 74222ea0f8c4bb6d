/*
 * Wraps a process-wide lock around calls that WinHTTP makes into secur32.dll. TakeTurnsInWineTls
 * runs the work once and only under Wine: RedirectWinHttpTls finds WinHTTP's delay-load tables for
 * that library, stores the real address of each listed function and then points WinHTTP's slot at
 * a wrapper. From then on WinHTTP reaches the wrapper, which takes the lock, makes the real call
 * and gives its result back. Only WinHTTP's own table is changed, so other modules' calls do not
 * take turns.
 */
#include "tests/support/https/tls_turns.h"

#include <windows.h>

#define SECURITY_WIN32
#include <sspi.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

namespace zorv::tests {
namespace {

SRWLOCK one_at_a_time = SRWLOCK_INIT;  // no destructor, since WinHTTP's threads may still call while the process ends

template <std::size_t kIndex, typename Function>
struct TakingTurns;

// kIndex keeps functions of the same signature apart. FreeCredentialsHandle and
// DeleteSecurityContext have one type, so without it they would share a single `real`.
template <std::size_t kIndex, typename Result, typename... Arguments>
struct TakingTurns<kIndex, Result(Arguments...)> {
  static Result WINAPI Call(Arguments... arguments) {
    AcquireSRWLockExclusive(&one_at_a_time);
    const Result result = real(arguments...);
    ReleaseSRWLockExclusive(&one_at_a_time);
    return result;
  }

  // Must be set before any slot points at Call, which does not check it.
  static inline Result(WINAPI* real)(Arguments...) = nullptr;
};

// Drops the function's type, so that one loop can handle all the signatures; `real` is the address
// of the wrapper's pointer, to be filled in later.
struct Turn {
  const char* name;
  void* call;
  void** real;
  bool required;  // makes or frees a handle
};

template <std::size_t kIndex, typename Function>
Turn TurnOf(const char* name, bool required) {
  using Turns = TakingTurns<kIndex, Function>;
  return {name, reinterpret_cast<void*>(&Turns::Call), reinterpret_cast<void**>(&Turns::real), required};
}

// Wine gives WinHTTP standard descriptors for the imports that it loads when first called, though the image's
// directory does not point to them.
const IMAGE_DELAYLOAD_DESCRIPTOR* FindDelayedImports(const BYTE* image, const char* dll) {
  const auto* headers =
      reinterpret_cast<const IMAGE_NT_HEADERS64*>(image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
  const DWORD image_size = headers->OptionalHeader.SizeOfImage;
  // Comparing length + 1 characters takes in the terminator, so a longer name with the same
  // beginning does not match. The bounds check comes first, as rva may be any number.
  const auto names = [&](DWORD rva, const char* name) {
    const std::size_t length = std::strlen(name);
    return rva > 0 && rva + length < image_size &&
           _strnicmp(reinterpret_cast<const char*>(image + rva), name, length + 1) == 0;
  };
  const auto inside = [&](DWORD rva) { return rva > 0 && rva < image_size; };
  const std::span sections(IMAGE_FIRST_SECTION(headers), headers->FileHeader.NumberOfSections);
  for (const IMAGE_SECTION_HEADER& section : sections) {
    if (!(section.Characteristics & IMAGE_SCN_MEM_WRITE)) continue;
    const DWORD end = section.VirtualAddress + section.Misc.VirtualSize;
    // The descriptor is eight DWORDs, so it is tried at each DWORD that leaves room for 32 bytes:
    // a section at 0x3000 of size 0x40 is tried from 0x3000 up to 0x3020.
    for (DWORD at = section.VirtualAddress; at + sizeof(IMAGE_DELAYLOAD_DESCRIPTOR) <= end; at += sizeof(DWORD)) {
      const auto* descriptor = reinterpret_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(image + at);
      if (descriptor->Attributes.RvaBased && inside(descriptor->ImportAddressTableRVA) &&
          inside(descriptor->ImportNameTableRVA) && names(descriptor->DllNameRVA, dll)) {
        return descriptor;
      }
    }
  }
  return nullptr;
}

// The table's page may be read-only, so it is made writable for the one store and then gets its
// former protection back.
void Redirect(void** slot, void* call) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = call;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

void RedirectWinHttpTls() {
  Turn turns[] = {
      TurnOf<0, decltype(AcquireCredentialsHandleW)>("AcquireCredentialsHandleW", true),
      TurnOf<1, decltype(FreeCredentialsHandle)>("FreeCredentialsHandle", true),
      TurnOf<2, decltype(InitializeSecurityContextW)>("InitializeSecurityContextW", true),
      TurnOf<3, decltype(DeleteSecurityContext)>("DeleteSecurityContext", true),
      TurnOf<4, decltype(QueryContextAttributesW)>("QueryContextAttributesW", false),
      TurnOf<5, decltype(EncryptMessage)>("EncryptMessage", false),
      TurnOf<6, decltype(DecryptMessage)>("DecryptMessage", false),
      TurnOf<7, decltype(FreeContextBuffer)>("FreeContextBuffer", false),
  };
  // Neither library is freed again, so the changed table and the real functions stay loaded.
  const HMODULE winhttp = LoadLibraryW(L"winhttp.dll");
  const HMODULE tls = LoadLibraryW(L"secur32.dll");
  const auto* image = reinterpret_cast<BYTE*>(winhttp);
  const IMAGE_DELAYLOAD_DESCRIPTOR* imports = winhttp && tls ? FindDelayedImports(image, "secur32.dll") : nullptr;
  if (!imports) throw std::runtime_error("WinHTTP's imports of its TLS were not found.");

  auto** slot = reinterpret_cast<void**>(const_cast<BYTE*>(image) + imports->ImportAddressTableRVA);
  // The name and address tables run in parallel and a zero name ends them. The slot advances past
  // skipped entries too, or later names would be matched with the wrong slots.
  for (auto* entry = reinterpret_cast<const ULONGLONG*>(image + imports->ImportNameTableRVA); *entry; ++entry, ++slot) {
    if (IMAGE_SNAP_BY_ORDINAL64(*entry)) continue;
    const char* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(image + *entry)->Name;
    for (Turn& turn : turns) {
      if (std::strcmp(turn.name, name) != 0) continue;
      // The real call first, as WinHTTP may use the slot at once.
      *turn.real = reinterpret_cast<void*>(GetProcAddress(tls, name));
      if (!*turn.real) throw std::runtime_error(std::string("The TLS has no ") + name + ".");
      Redirect(slot, turn.call);
      // Found, so the check below passes over it; what is still required there was never imported.
      turn.required = false;
    }
  }
  for (const Turn& turn : turns) {
    if (turn.required) throw std::runtime_error(std::string("WinHTTP does not import ") + turn.name + ".");
  }
}

bool IsWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace

void TakeTurnsInWineTls() {
  // If this throws, the static stays unset and the next call tries again. That is possible after a
  // partial run, because `real` comes from GetProcAddress and not from a slot that may already
  // hold the wrapper.
  static const bool taking_turns = [] {
    if (IsWine()) RedirectWinHttpTls();
    return true;
  }();
  (void)taking_turns;
}

}  // namespace zorv::tests
