#include "host/shell/sidebar.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/shell/control_ids.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

class SidebarTest : public testing::Test {
 protected:
  void SetUp() override { shell_.Show(PageIndex::kInstalledApps); }

  // Moves the cursor within the list, as the system reports it.
  void MoveTo(POINT point) const { SendMessageW(list_, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y)); }
  RECT Row(PageIndex page) const {
    RECT rect{};
    ListBox_GetItemRect(list_, static_cast<int>(page), &rect);
    return rect;
  }
  // The colour of a row's right end, which a lit row fills: the list is painted into a picture of its own.
  COLORREF RowEnd(PageIndex page) {
    const RECT client = ClientRect(list_);
    surface_.Ensure(Width(client), Height(client));
    SendMessageW(list_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface_.Dc()), PRF_CLIENT);
    const RECT row = Row(page);
    return GetPixel(surface_.Dc(), row.right - ScaleForDpi(12, WindowDpi(list_)), Center(row).y);
  }

  tests::TestShell shell_;
  HWND list_ = GetDlgItem(shell_.messages.Window(), IDC_SIDEBAR);
  DibSurface surface_;
};

TEST_F(SidebarTest, ShowsOnlyTheStartPageChosenUntilTheCursorMoves) {
  EXPECT_EQ(ListBox_GetCurSel(list_), static_cast<int>(PageIndex::kInstalledApps));
  const COLORREF unlit = RowEnd(PageIndex::kPerformance);
  EXPECT_NE(RowEnd(PageIndex::kInstalledApps), unlit);

  // The window has appeared under a cursor that rests over Summary.
  const POINT resting = Center(Row(PageIndex::kSummary));
  MoveTo(resting);
  EXPECT_EQ(RowEnd(PageIndex::kSummary), unlit);
  MoveTo({resting.x + 1, resting.y});
  EXPECT_NE(RowEnd(PageIndex::kSummary), unlit);
  EXPECT_NE(RowEnd(PageIndex::kSummary), RowEnd(PageIndex::kInstalledApps)) << "hovered is not chosen";

  SendMessageW(list_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(RowEnd(PageIndex::kSummary), unlit);
}

}  // namespace
}  // namespace zorv::host
