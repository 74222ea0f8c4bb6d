/*
 * Checks how a folder and a part are joined, and which paths are accepted as guarded ones and in
 * what normal form. Accepted paths come back with their components split out, and the limits on
 * depth and length are tried on both sides.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace zorv::platform {
namespace {

TEST(Paths, Join) {
  // Each row is folder, part and result. A part with its own root replaces the folder, though a
  // lone leading backslash keeps the drive, and a part on the folder's own drive is joined below
  // it.
  const std::wstring_view kCases[][3] = {
      {LR"(C:\a)", L"b", LR"(C:\a\b)"},
      {L"C:/a/", L"b", L"C:/a/b"},
      {L"", L"b", L"b"},
      {L"C:", L"b", L"C:b"},
      {LR"(C:\a)", LR"(D:\b)", LR"(D:\b)"},
      {LR"(C:\a)", L"C:b", LR"(C:\a\b)"},
      {LR"(C:\a)", LR"(\b)", LR"(C:\b)"},
      {LR"(C:\a)", L"", LR"(C:\a\)"},
      {LR"(C:\a)", LR"(\\s\b)", LR"(\\s\b)"},
  };
  for (const auto& [folder, part, joined] : kCases) EXPECT_EQ(JoinPath(folder, part), std::wstring(joined));
}

TEST(Paths, GuardedPathsAreNormalised) {
  // The two dots at the root have nowhere to climb, the empty step and the single dot vanish, and
  // x is undone by the dots after it, leaving a and b.json.
  const auto parsed = ParseGuardedPath(LR"(c:/..//a\.\x\..\b.json)");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->path, LR"(c:\a\b.json)");
  EXPECT_EQ(parsed->components, (std::vector<std::wstring>{L"a", L"b.json"}));
  EXPECT_EQ(parsed->Parent(), LR"(c:\a)");
  EXPECT_EQ(ParseGuardedPath(LR"(C:\a)")->Parent(), LR"(C:\)");
}

TEST(Paths, OnlyPlainPathsOnFixedDrivesAreGuarded) {
  for (const wchar_t* path : {L"", L"a", L"C:", L"C:a", LR"(\a)", LR"(\\server\share\a)", LR"(\\?\C:\a)", LR"(C:\a\)",
                              LR"(C:\a\b\..)", LR"(C:\a:stream)", LR"(B:\a)"}) {
    EXPECT_FALSE(ParseGuardedPath(path)) << path;
  }
  // The length of 6 is given so that the view reaches past the null character to the b.
  EXPECT_FALSE(ParseGuardedPath(std::wstring_view(L"C:\\a\0b", 6)));

  std::wstring deep = L"C:";
  // Depth ends at 128 components. Length ends at 32,000 characters, the three of the drive root
  // plus 31,997.
  for (int i = 0; i < 128; ++i) deep += L"\\a";
  EXPECT_TRUE(ParseGuardedPath(deep));
  EXPECT_FALSE(ParseGuardedPath(deep + L"\\a"));
  EXPECT_TRUE(ParseGuardedPath(L"C:\\" + std::wstring(31'997, L'a')));
  EXPECT_FALSE(ParseGuardedPath(L"C:\\" + std::wstring(31'998, L'a')));
}

}  // namespace
}  // namespace zorv::platform
