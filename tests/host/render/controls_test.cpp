/*
 * Gives a list view check boxes, switches between the dark and the light theme, and judges the box
 * images by their pixels. The current theme is shared by the whole process, so it is saved first
 * and put back at the end.
 */
#include "host/render/controls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "host/render/control_painting.h"
#include "host/render/gdi.h"
#include "host/render/theme.h"
#include "host/render/window.h"

namespace zorv::host {
namespace {

TEST(Controls, TheCheckBoxesOfAListFollowTheTheme) {
  const Theme before = CurrentTheme();
  const platform::OwnedWindow owner(CreateWindowTranslated(
      {.className = L"ZORV.Test", .style = WS_POPUP}, [](const Message&) -> MessageResult { return std::nullopt; }));
  const platform::OwnedWindow list(CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 200, 100,
                                                   owner.Get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(list);
  ListView_SetExtendedListViewStyle(list.Get(), LVS_EX_CHECKBOXES);
  for (const bool dark : {true, false}) {
    SetCurrentTheme(Theme{.dark = dark});
    ApplyDarkModeToWindow(list.Get());
    // Asked for again after each change of theme, so that the images tested are the ones now in
    // use.
    const HIMAGELIST boxes = ListView_GetImageList(list.Get(), LVSIL_STATE);
    ASSERT_EQ(ImageList_GetImageCount(boxes), 2);
    int size = 0;
    ASSERT_TRUE(ImageList_GetIconSize(boxes, &size, &size));
    DibSurface surface;
    const HDC dc = surface.Ensure(2 * size, size);
    // The images are drawn side by side, empty then checked, over the field colour. A see-through
    // middle and one painted in that colour both pass.
    FillSolid(dc, {0, 0, 2 * size, size}, CurrentTheme().FieldColor());
    for (const int checked : {0, 1}) ImageList_Draw(boxes, checked, dc, checked * size, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(dc, size / 2, size / 2), CurrentTheme().FieldColor()) << dark;  // inside the empty box
    int accent = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = size; x < 2 * size; ++x) accent += GetPixel(dc, x, y) == CurrentTheme().AccentColor();
    }
    EXPECT_GT(accent, size * size / 2) << dark;  // a filled box
  }
  SetCurrentTheme(before);
}

}  // namespace
}  // namespace zorv::host
