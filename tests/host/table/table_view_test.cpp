#include "host/shell/table_view.h"

#include <gtest/gtest.h>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/ui_fonts.h"
#include "host/shell/command_ids.h"
#include "host/shell/table_painter.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using Log = std::vector<std::wstring>;

DisplayRow Row(std::uint32_t number) {
  const std::wstring name = std::to_wstring(number);
  return {.key = name, .cells = {name, name, name}, .process = core::ProcessKey{number, 1}};
}

std::vector<DisplayRow> Rows(std::uint32_t count) {
  std::vector<DisplayRow> rows;
  while (rows.size() < count) rows.push_back(Row(rows.size()));
  return rows;
}

struct ScriptedPage final : TablePage {
  ScriptedPage(tests::TestShell& host, PageIndex index, const TableOptions& options) : TablePage(options), shell(host) {
    shell.pages.AddPage(index, *this);
  }

  void Refresh() override { shell.table.SetTableRows(*this, columns, rows); }
  std::optional<core::ProcessKey> FollowedProcess() const override { return followed; }
  void ToggleRow(const DisplayRow& row) override { log.push_back(L"toggle " + row.key); }
  void OpenRow(const DisplayRow& row) override { log.push_back(L"open " + row.key); }
  void ActivateRow(const DisplayRow& row) override { log.push_back(L"activate " + row.key); }
  void ShowListContextMenu(const DisplayRow& row, POINT) override {
    log.push_back((shell.pages.IsContextMenuOpen() ? L"menu " : L"unguarded menu ") + row.key);
  }

  tests::TestShell& shell;
  std::vector<TableColumn> columns = {{L"Name", 120}, {L"PID", 60, ColumnFormat::kNumber}, {L"Status", 80}};
  std::vector<DisplayRow> rows = Rows(200);
  std::optional<core::ProcessKey> followed;
  Log log;
};

class TableViewTest : public testing::Test {
 protected:
  TableViewTest() { shell_.Show(PageIndex::kProcesses); }
  ~TableViewTest() override { shell_.Close(); }

  void Refresh() { shell_.pages.RefreshPage(); }
  void Key(UINT key) { SendMessageW(list_, WM_KEYDOWN, key, 1); }

  // The release is in the queue first, since the list may wait for it inside the press.
  void Click(int row, int x, WPARAM keys = 0, UINT press = WM_LBUTTONDOWN) {
    const LPARAM point = MAKELPARAM(x, Center(ListRowRect(list_, row)).y);
    PostMessageW(list_, press == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP, keys, point);
    SendMessageW(list_, press, keys, point);
    tests::TestShell::PumpUntil([] { return true; });
  }

  void AlsoSelect(int row) { ListView_SetItemState(list_, row, LVIS_SELECTED, LVIS_SELECTED); }

  Log SelectedKeys() const {
    Log keys;
    for (const DisplayRow* row : table_.SelectedRows()) keys.push_back(row->key);
    return keys;
  }

  tests::TestShell shell_;
  TableView& table_ = shell_.table;
  HWND list_ = table_.Window();
  ScriptedPage tree_{shell_, PageIndex::kProcesses, {.firstColumn = FirstColumn::kTree, .multipleSelection = true}};
  ScriptedPage boxes_{shell_, PageIndex::kServices, {.firstColumn = FirstColumn::kCheckBox, .detailsPane = true}};
};

TEST_F(TableViewTest, TheSelectionFollowsItsRowsAndEndsWithThem) {
  table_.SelectRow(L"3");
  AlsoSelect(1);
  std::ranges::reverse(tree_.rows);
  Refresh();
  EXPECT_EQ(SelectedKeys(), (Log{L"3", L"1"}));
  EXPECT_EQ(table_.SelectedRow()->key, L"3");

  tree_.rows.resize(190);
  Refresh();
  EXPECT_EQ(ReadListSelection(list_), TableSelection{});
}

TEST_F(TableViewTest, NoRowOutlivesItsPageOrAStatus) {
  table_.SelectRow(L"3");
  shell_.pages.SelectPage(PageIndex::kServices);
  EXPECT_EQ(SelectedKeys(), Log{});
  EXPECT_TRUE(IsWindowVisible(table_.DetailsWindow()));

  table_.SelectRow(L"3");
  table_.ShowTableStatus(L"Nothing", L"");
  EXPECT_TRUE(table_.SelectedProcessKeys().empty());
  EXPECT_FALSE(IsWindowVisible(list_));
}

TEST_F(TableViewTest, APageThatReusesRowsGetsBackThoseThatItsLastRefreshReplaced) {
  ScriptedPage reusing{shell_, PageIndex::kDrivers, {.reusesRows = true}};
  shell_.pages.SelectPage(PageIndex::kDrivers);
  EXPECT_TRUE(table_.TakeSpareRows().empty());
  Refresh();
  EXPECT_EQ(table_.TakeSpareRows().size(), 200u);
  EXPECT_TRUE(table_.TakeSpareRows().empty());

  Refresh();
  table_.ShowTableStatus(L"Nothing", L"");
  EXPECT_TRUE(table_.TakeSpareRows().empty());
  shell_.pages.SelectPage(PageIndex::kProcesses);
  Refresh();
  EXPECT_TRUE(table_.TakeSpareRows().empty());
}

TEST_F(TableViewTest, SpareRowsLetTheRoomOfAMuchBusierRefreshGo) {
  ScriptedPage reusing{shell_, PageIndex::kDrivers, {.reusesRows = true}};
  shell_.pages.SelectPage(PageIndex::kDrivers);
  reusing.rows.resize(150);
  Refresh();
  EXPECT_EQ(table_.TakeSpareRows().size(), 200u) << "a refresh a little quieter keeps them all";

  reusing.rows.resize(10);
  Refresh();
  const std::vector<DisplayRow> spare = table_.TakeSpareRows();
  ASSERT_EQ(spare.size(), 10u);
  EXPECT_LE(spare.capacity(), 20u);
  EXPECT_EQ(spare.back().key, L"9") << "the first keep what they held";
}

TEST_F(TableViewTest, ARefreshKeepsTheScrollPositionUnlessAProcessIsFollowed) {
  table_.SelectRow(L"3");
  ListView_EnsureVisible(list_, 150, FALSE);
  const int top = ListView_GetTopIndex(list_);
  ASSERT_GT(top, 100);
  tree_.rows.insert(tree_.rows.begin(), Row(999));
  Refresh();
  EXPECT_EQ(ListView_GetTopIndex(list_), top);

  Key(VK_DOWN);
  EXPECT_EQ(SelectedKeys(), Log{L"4"});

  ListView_EnsureVisible(list_, 150, FALSE);
  tree_.followed = core::ProcessKey{20, 1};
  Refresh();
  EXPECT_EQ(SelectedKeys(), (Log{L"4", L"20"}));
  EXPECT_EQ(ListView_GetTopIndex(list_), 21);

  tree_.rows.resize(5);
  Refresh();
  EXPECT_EQ(ListView_GetTopIndex(list_), 0);
}

TEST_F(TableViewTest, ActionsGetEachLiveProcessOnce) {
  tree_.rows[0].processes = {{7, 1}, {1, 1}};
  tree_.rows[2].exited = true;
  Refresh();
  for (const int row : {0, 1, 2, 3}) AlsoSelect(row);
  EXPECT_EQ(table_.SelectedProcessKeys(), (std::vector<core::ProcessKey>{{7, 1}, {1, 1}, {3, 1}}));
}

TEST_F(TableViewTest, AColumnClickSortsAndASecondReverses) {
  table_.OnColumnClick(1);
  table_.OnColumnClick(1);
  table_.OnColumnClick(3);
  EXPECT_EQ(table_.Rows().front().key, L"199");
  HDITEMW header{.mask = HDI_FORMAT};
  Header_GetItem(ListView_GetHeader(list_), 1, &header);
  EXPECT_EQ(header.fmt & (HDF_SORTUP | HDF_SORTDOWN), HDF_SORTDOWN);

  tree_.columns.resize(1);
  Refresh();
  EXPECT_EQ(tree_.SortState(), TableSortState{});
}

TEST_F(TableViewTest, CtrlWithADigitSortsByThatColumn) {
  Key('2');
  EXPECT_EQ(tree_.SortState(), TableSortState{});

  BYTE keys[256] = {};
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Key('2');
  Key('0');  // there is no tenth
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(tree_.SortState(), (TableSortState{1, true}));
}

TEST_F(TableViewTest, CtrlPlusSizesColumnsToTheirTextsAndTheMenuSortsByAnyColumn) {
  tree_.rows[5].cells[1] = std::wstring(40, L'8');
  tree_.rows[7].depth = 3;
  tree_.rows[7].cells[0] = L"a name that is longer than its column";
  Refresh();
  const int fonts_dpi = WindowDpi(list_);
  const auto needs = [&](const DisplayRow& row, std::size_t column) {
    return TableTextLead(row, column, FirstColumn::kTree, false, fonts_dpi) +
           MeasureText(CreateUiFonts(fonts_dpi).body, row.cells[column]).cx + TableTextTrail(fonts_dpi);
  };
  ASSERT_LT(ListView_GetColumnWidth(list_, 1), needs(tree_.rows[5], 1));

  BYTE keys[256] = {};
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Key(VK_ADD);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(ListView_GetColumnWidth(list_, 0), needs(tree_.rows[7], 0));
  EXPECT_EQ(ListView_GetColumnWidth(list_, 1), needs(tree_.rows[5], 1));
  Refresh();
  EXPECT_EQ(ListView_GetColumnWidth(list_, 1), needs(tree_.rows[5], 1));

  tree_.columns.resize(12, {L"More", 40});
  Refresh();
  SendMessageW(shell_.messages.Window(), WM_COMMAND, IDM_SORT_BY_FIRST + 11, 0);
  EXPECT_EQ(tree_.SortState(), (TableSortState{11, true}));
}

TEST_F(TableViewTest, ColumnsFillTheListAndKeepTheUsersWidth) {
  const auto total = [&] {
    return ListView_GetColumnWidth(list_, 0) + ListView_GetColumnWidth(list_, 1) + ListView_GetColumnWidth(list_, 2);
  };
  EXPECT_EQ(total(), Width(ClientRect(list_)));
  EXPECT_FALSE(GetWindowLongW(list_, GWL_STYLE) & WS_HSCROLL);

  ListView_SetColumnWidth(list_, 0, 77);
  Refresh();
  shell_.pages.SelectPage(PageIndex::kServices);
  EXPECT_EQ(ListView_GetColumnWidth(list_, 0), 120);
  shell_.pages.SelectPage(PageIndex::kProcesses);
  EXPECT_EQ(ListView_GetColumnWidth(list_, 0), 77);
  EXPECT_EQ(total(), Width(ClientRect(list_)));
}

TEST_F(TableViewTest, TheMouseTogglesOpensAndAsksForTheMenu) {
  tree_.rows[0].isSectionHeader = true;
  tree_.rows[1].hasChildren = true;
  Refresh();
  Click(0, 100);
  Click(1, Center(ChevronRect(ListRowRect(list_, 1), 0, WindowDpi(list_))).x);
  EXPECT_EQ(SelectedKeys(), Log{});

  for (const int row : {1, 2}) {
    Click(row, 100);
    Click(row, 100, 0, WM_LBUTTONDBLCLK);
  }
  AlsoSelect(4);
  Click(4, 100, 0, WM_RBUTTONDOWN);
  EXPECT_EQ(SelectedKeys(), (Log{L"2", L"4"}));
  Click(5, 100, 0, WM_RBUTTONDOWN);
  EXPECT_EQ(SelectedKeys(), Log{L"5"});
  Click(0, 100, 0, WM_RBUTTONDOWN);
  EXPECT_EQ(tree_.log, (Log{L"toggle 1", L"toggle 1", L"open 2", L"menu 4", L"menu 5"}));
}

TEST_F(TableViewTest, ACheckBoxActsOnceForAClickADoubleClickOrSpace) {
  shell_.pages.SelectPage(PageIndex::kServices);
  Click(2, 60);
  Click(2, 60, 0, WM_LBUTTONDBLCLK);
  Click(3, 200);
  Key(VK_SPACE);
  EXPECT_EQ(boxes_.log, (Log{L"activate 2", L"activate 3"}));
  EXPECT_EQ(SelectedKeys(), Log{L"3"});
}

// There the box starts or stops a service: Space must not do that unasked, least of all while a name is typed.
TEST_F(TableViewTest, WhereTheBoxActsAtOnceSpaceOnlySelectsAndFindsByName) {
  ScriptedPage services{
      shell_, PageIndex::kUsers, {.firstColumn = FirstColumn::kCheckBox, .spaceTogglesCheckBox = false}};
  services.rows[5].cells[1] = L"Print Spooler";
  shell_.pages.SelectPage(PageIndex::kUsers);
  Click(3, 200);
  for (const wchar_t typed : std::wstring_view(L"print ")) {
    if (typed == L' ') Key(VK_SPACE);
    SendMessageW(list_, WM_CHAR, typed, 1);
  }
  Key(VK_SPACE);
  EXPECT_EQ(services.log, Log{});
  EXPECT_EQ(SelectedKeys(), Log{L"5"});
}

TEST_F(TableViewTest, TheKeyboardWalksTheTree) {
  tree_.rows[0].isSectionHeader = tree_.rows[3].isSectionHeader = true;
  tree_.rows[1].hasChildren = true;
  tree_.rows[2].depth = 1;
  Refresh();
  const std::pair<UINT, const wchar_t*> steps[] = {{VK_HOME, L"1"}, {VK_UP, L"1"},     {VK_DOWN, L"2"},
                                                   {VK_DOWN, L"4"}, {VK_RETURN, L"4"}, {VK_UP, L"2"},
                                                   {VK_LEFT, L"1"}, {VK_RIGHT, L"1"},  {VK_LEFT, L"1"}};
  for (const auto& [key, selected] : steps) {
    Key(key);
    EXPECT_EQ(SelectedKeys(), Log{selected}) << key;
  }
  SendMessageW(list_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list_), -1);
  EXPECT_EQ(tree_.log, (Log{L"open 4", L"toggle 1", L"menu 1"}));
}

}  // namespace
}  // namespace zorv::host
