// What the shell asks of a page. The shell knows no page by its number.
#pragma once

#include <windows.h>

#include <optional>

namespace zorv::host {

// What the toolbar offers beside the page's title.
struct PageCommands {
  bool search = false;
  bool refresh = true;
  bool runNewTask = false;
  bool viewMenu = false;
  const wchar_t* action = nullptr;  // the English caption of the page's own button
  bool actionEnabled = false;

  bool operator==(const PageCommands&) const = default;
};

// Where the shared windows go, in the main window's coordinates.
struct PageLayout {
  RECT content{};               // the table or the canvas
  std::optional<RECT> details;  // without it, a table's details pane is a band at the foot of the content
};

class IPage {
 public:
  virtual ~IPage() = default;

  virtual void Enter() {}
  virtual void Leave() {}
  // Shows the page's present state. It follows Enter, and any change of search text, language, theme or settings.
  virtual void Refresh() = 0;
  // A snapshot arrived while the page is on screen, and no menu of its rows is open.
  virtual void OnSnapshot() { Refresh(); }

  // Places the page's own controls within `area`.
  virtual PageLayout Layout(const RECT& area, int /*dpi*/) { return {area}; }

  virtual PageCommands Commands() const { return {}; }
  virtual void RunAction() {}
  virtual void ShowViewMenu(POINT /*screen_point*/) {}
  // The Refresh button and F5. False leaves it to the shell, which asks for a sample.
  virtual bool Reload() { return false; }
  // Ctrl+Alt+1 to 9.
  virtual void SelectNthItem(int /*index*/) {}

  // False while the page waits for data of its own.
  virtual bool IsSettled() const { return true; }
};

}  // namespace zorv::host
