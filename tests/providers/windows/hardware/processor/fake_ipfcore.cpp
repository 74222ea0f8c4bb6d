// Stands in for ipfcore.dll. Offsets are plain numbers here, so that a wrong one in the product shows.
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/providers/windows/hardware/processor/stand_in_script.h"

namespace {

using zorv::tests::EnterCall;
using Handle = std::uint64_t;

// The kinds of handle differ in their high digits, so one passed in place of another fails the
// comparisons in Request and Connect.
constexpr Handle kCore = 0xC0'0000'0001, kSession = 0x5E'0000'0002, kCpu = 0x10'0000'0000, kBoard = 0x20'0000'0000;
constexpr Handle kDomainBase = 0xD0'0000'0000;  // a domain's handle is this plus its type

const char* app = nullptr;
Handle cookie = 0;

// Copies bytes because the records place eight-byte values at offsets such as 4 and 68, which are
// not aligned for them.
template <typename T>
void Put(char* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof(value));
}

template <typename T>
T Get(const char* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

// The signature is built from the argument types exactly as passed, so a handle must arrive as a
// Handle and not as an int; adding a type to kDomainBase keeps it one.
template <typename... Arguments>
int CallApp(int offset, Arguments... arguments) {
  return Get<int (*)(Arguments...)>(app, offset)(arguments...);
}

// The record gets the pointer and not the characters, so the text must outlive the call. The
// length counts the terminator: "D0" gives 3.
void PutText(char* record, int offset, const char* text) {
  Put(record, offset + 4, text);
  Put<int>(record, offset + 16, std::strlen(text) + 1);
}

// Asks for the size first, and then with exactly that much room.
template <typename... Leading>
std::string AskText(int offset, Leading... leading) {
  char item[20] = {}, text[64] = {};
  Put(item, 4, +text);
  // The item starts zeroed, so offset 12 offers no room. Only 1300 is accepted as the reply to
  // that, and offset 16 then says how much to offer.
  if (CallApp(offset, leading..., +item) != 1300) return {};
  Put(item, 12, Get<int>(item, 16));
  return CallApp(offset, leading..., +item) == 0 && Get<int>(item, 0) == 8 ? text : "";
}

void Announce(Handle participant, int type, const char* name, const char* description, const char* path,
              std::initializer_list<int> domain_types) {
  char data[192] = {};
  PutText(data, 44, name);
  PutText(data, 64, description);
  Put(data, 148, type);
  PutText(data, 172, path);
  CallApp(88, cookie, participant, +data);
  for (const int domain_type : domain_types) {
    char domain[68] = {};
    PutText(domain, 4, "D0");
    Put(domain, 64, domain_type);
    CallApp(104, cookie, participant, kDomainBase + domain_type, +domain);
  }
}

int Request(Handle core, Handle, Handle domain, void* request, char* response, int code, std::uint8_t instance) {
  // The type is taken back out of the handle and sets the temperature: type 9 answers 2732 + 490 =
  // 3222 tenths of a kelvin, which the client's tests see as 49 °C.
  const int type = static_cast<int>(domain - kDomainBase);
  if (!EnterCall("Request" + std::to_string(type))) return 3700;
  if (core != kCore || request || code != 14 || instance != 255) return 1;
  if (Get<int>(response, 0) != 6 || Get<int>(response, 12) != 4) return 1;
  *Get<int*>(response, 4) = 2732 + 10 * (40 + type);
  return 0;
}

int Init() { return EnterCall("Init") ? 0 : -5; }

int SetApp(const char* table) {
  // CallApp goes through this pointer, so it has to be set before the table is questioned below.
  app = table;
  const bool introduced = Get<Handle>(app, 0) == 0x00C00004'00000000 && AskText(40) == "1" && AskText(72) == "zorv" &&
                          AskText(64).ends_with("(read-only)") && AskText(56, cookie) == AskText(64) &&
                          CallApp(48) == 1002 && CallApp(80) == 1002 && CallApp(24) + CallApp(32) + CallApp(120) == 0;
  // EnterCall comes first so that the call is recorded even when the client's answers were wrong.
  return EnterCall("SetApp") && introduced ? 0 : 1;
}

Handle Create(void* options) { return EnterCall("Create") && !options ? kSession : 0; }

int Connect(Handle session) {
  if (!EnterCall("Connect") || session != kSession) return 1;
  char services[192] = {};
  Put(services, 144, &Request);
  CallApp(16);
  // The client fills in the cookie here. The announcements below pass it back, so they can only
  // follow a successful registration.
  if (CallApp(8, +services, kCore, &cookie) != 0 || cookie != 0x5A4F5256) return 1;
  Announce(kCpu, 1, "TCPU", "Processor", "\\_SB.TCPU", {9, 1, 5, 0});
  Announce(kBoard, 0, "SEN1", "Skin", "\\_SB.SEN1", {14});
  Announce(kBoard + 1, 0, "SEN2", "Unplugged", "\\_SB.SEN2", {3, 18});
  // One processor domain and then the whole second board sensor are taken back, so a client that
  // keeps its list current sends no request for types 0, 3 and 18.
  CallApp(112, cookie, kCpu, kDomainBase + 0);
  CallApp(96, cookie, kBoard + 1);
  return 0;
}

// A wrong handle is recorded as "?", which spoils the call sequence that a test expects at the
// end.
void Disconnect(Handle session) { EnterCall(session == kSession ? "Disconnect" : "?"); }
void Destroy(Handle session) { EnterCall(session == kSession ? "Destroy" : "?"); }

}  // namespace

// Accepts only its own version, which is newer than the one that the client asks for first.
extern "C" __declspec(dllexport) int GetIpfInterface(char* table) {
  const std::string asked = table + 48;
  if (!EnterCall("Get" + asked) || Get<Handle>(table, 0) != 0x009C0001'00000007) return 1;
  // Written before the version is compared, so a caller that is turned away learns which version
  // to ask for next.
  std::strcpy(table + 28, "2.0");
  if (asked != "2.0") return 1;
  Put(table, 68, &Init);
  // This entry is not null but is no function either, so a client that called it would crash.
  Put(table, 76, std::uintptr_t{1});
  Put(table, 84, &SetApp);
  Put(table, 92, &Create);
  Put(table, 100, &Destroy);
  Put(table, 108, &Connect);
  Put(table, 116, &Disconnect);
  return 0;
}
