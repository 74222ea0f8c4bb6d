/*
 * Writes raw values through the Windows API into a key made for the test and reads them back
 * through RegistryKey. The values are malformed, mistyped or long on purpose, to fix what counts
 * as text or a number and where the size limit lies.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace zorv::platform {
namespace {

class RegistryTest : public testing::Test {
 protected:
  // The key is still open here, since members are destroyed only after TearDown.
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

  void Set(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key_.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }

  // The process id keeps test runs at the same time from sharing a key. This member must precede
  // the key, which is created from it.
  const std::wstring path_ = L"Software\\ZorvRegistryTest" + std::to_wstring(GetCurrentProcessId());
  const RegistryKey key_ = RegistryKey::Create(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS);
};

TEST_F(RegistryTest, TextNeedsNoTerminatorAndEndsAtTheFirst) {
  // Sizes are in bytes: 7 bytes hold three whole characters and half of a fourth, which is
  // dropped.
  Set(L"unterminated", REG_SZ, L"abcdef", 7);
  // These 12 bytes are six characters, counting the literal's own terminator. Reading ends at the
  // inner null, and the variable between the percent signs is not expanded.
  Set(L"embedded", REG_EXPAND_SZ, L"%a%\0b", 12);
  EXPECT_EQ(key_.ReadText(L"unterminated"), L"abc");
  EXPECT_EQ(key_.ReadText(L"embedded"), L"%a%");
}

TEST_F(RegistryTest, AValueOfAnotherTypeOrSizeIsNone) {
  const std::uint32_t number = 7;
  Set(L"number", REG_DWORD, &number, 4);
  Set(L"short", REG_DWORD, &number, 2);
  Set(L"bytes", REG_BINARY, &number, 4);
  EXPECT_EQ(key_.ReadDword(L"number"), 7u);
  EXPECT_FALSE(key_.ReadDword(L"short"));
  EXPECT_FALSE(key_.ReadDword(L"bytes"));
  EXPECT_FALSE(key_.ReadText(L"number"));
}

TEST_F(RegistryTest, LongValuesAndNamesAreReadWholeUpToTheLimit) {
  const std::wstring name(700, L'n');
  const std::vector<std::byte> data(5000, std::byte{9});
  Set(name, REG_BINARY, data.data(), 5000);
  EXPECT_EQ(key_.Read(name.c_str(), 5000).data, data);
  // The limit is inclusive, and one byte less gives an error, not a shortened value.
  EXPECT_EQ(key_.Read(name.c_str(), 4999).error, ERROR_MORE_DATA);

  std::wstring found;
  EXPECT_EQ(key_.ValueName(0, found), ERROR_SUCCESS);
  EXPECT_EQ(found, name);
  EXPECT_EQ(key_.ValueName(1, found), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, AMissingKeyGivesItsErrorForEveryValue) {
  const RegistryKey missing = RegistryKey::Open(key_.Get(), L"missing");
  EXPECT_FALSE(missing);
  // The key that failed to open keeps its error and returns it for reads, so callers need not test
  // the key first.
  EXPECT_EQ(missing.Read(L"any").error, ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace zorv::platform
