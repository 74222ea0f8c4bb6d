#include "host/shell/table_sort.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::host {
namespace {

DisplayRow Text(const wchar_t* key, const wchar_t* text, int depth = 0) {
  return {.key = key, .cells = {text}, .depth = depth};
}
DisplayRow Valued(const wchar_t* key, std::optional<double> value, const wchar_t* text = L"") {
  return {.key = key, .cells = {text}, .sortValues = {value}};
}
DisplayRow Section(const wchar_t* key) { return {.key = key, .cells = {L"zzz"}, .isSectionHeader = true}; }

std::wstring Sorted(std::vector<DisplayRow> rows, bool ascending, ColumnFormat format = ColumnFormat::kText,
                    SortUnit unit = SortUnit::kRow) {
  SortTableRows(rows, {0, ascending}, format, unit);
  std::wstring keys;
  for (const DisplayRow& row : rows) keys += row.key;
  return keys;
}

TEST(TableSort, ReadsNumbersWithTheirSizeUnits) {
  const std::pair<const wchar_t*, std::optional<double>> cases[] = {{L"1,234", 1234},
                                                                    {L"2.5 GB", 2684354560},
                                                                    {L"1,5 MB/sec", 15 << 20},
                                                                    {L"3 kB", 3072},
                                                                    {L"12 %", 12},
                                                                    {L"<1 KB", {}},
                                                                    {L"—", {}},
                                                                    {L"", {}}};
  for (const auto& [text, number] : cases) EXPECT_EQ(ParseSortNumber(text), number) << text;
}

TEST(TableSort, RowsWithoutAValueComeLastAndTiesGoByKeyInBothDirections) {
  const std::vector rows = {Valued(L"y", {}, L"99"), Valued(L"c", 5),     Valued(L"z", NAN, L"99"),
                            Valued(L"b", 5),         Text(L"d", L"1 KB"), Valued(L"a", -1)};
  EXPECT_EQ(Sorted(rows, true, ColumnFormat::kNumber), L"abcdyz");
  EXPECT_EQ(Sorted(rows, false, ColumnFormat::kNumber), L"dbcayz");
}

TEST(TableSort, TextIgnoresCaseAndNumbersUnlessTheRowsCarryValues) {
  EXPECT_EQ(Sorted({Text(L"d", L"Éb"), Text(L"c", L"éa"), Text(L"b", L"9"), Text(L"a", L"10"), {.key = L"0"}}, true),
            L"0abcd");
  EXPECT_EQ(Sorted({Valued(L"b", 2, L"April"), Valued(L"a", 1, L"March")}, true), L"ab");
}

TEST(TableSort, SectionsStayAndChildrenStayUnderTheirParents) {
  const std::vector rows = {Section(L"["),       Text(L"P", L"2"),    Text(L"q", L"9", 1), Text(L"y", L"2", 2),
                            Text(L"x", L"1", 2), Text(L"p", L"0", 1), Text(L"O", L"1"),    Section(L"]"),
                            Text(L"B", L"b"),    Text(L"A", L"0")};
  EXPECT_EQ(Sorted(rows, true, ColumnFormat::kText, SortUnit::kTree), L"[OPpqxy]AB");
  EXPECT_EQ(Sorted(rows, false, ColumnFormat::kText, SortUnit::kTree), L"[PqyxpO]BA");
}

TEST(TableSort, ASessionTakesItsProcessesAlong) {
  std::vector rows = {Text(L"B", L"bob"), Text(L"d", L"2"), Text(L"c", L"1"), Text(L"A", L"ann"), Text(L"z", L"z")};
  rows[0].session = rows[3].session = SessionRowRef{};
  EXPECT_EQ(Sorted(rows, true, ColumnFormat::kText, SortUnit::kSession), L"AzBcd");
}

TEST(TableSort, CopesWithAChainAsLongAsTheList) {
  std::vector<DisplayRow> rows;
  for (int depth = 0; depth < 50'000; ++depth) rows.push_back({.depth = depth});
  SortTableRows(rows, {0, false}, ColumnFormat::kText, SortUnit::kTree);
  EXPECT_TRUE(std::ranges::is_sorted(rows, {}, &DisplayRow::depth));
}

}  // namespace
}  // namespace zorv::host
