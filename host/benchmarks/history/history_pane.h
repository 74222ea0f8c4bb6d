// The list of recorded runs under the dials, with its caption, its button and the editor of a note.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "host/benchmarks/history/history_rows.h"
#include "host/shell/page_host.h"

namespace zorv::host {

// For a main window of this client height; 0 when it has no room for the list.
int BenchmarkHistoryListHeight(int client_height, int dpi);

class BenchmarkHistoryPane {
 public:
  BenchmarkHistoryPane(MessageRouter& messages, PageHost& pages, BenchmarkHistory& history);

  void CreateControls();
  HWND Caption() const { return caption_; }
  HWND List() const { return list_; }
  HWND ClearButton() const { return clear_button_; }

  // Takes the pane off the foot of `area`. False when there is no room for it.
  bool Place(RECT& area, int dpi);
  void FillBenchmarkHistoryList(BenchmarkKind kind);
  void CommitNote() { EndHistoryNoteEdit(true); }

 private:
  struct NoteEdit {
    platform::OwnedWindow editor;
    std::uint64_t runId;
  };

  void Refill() { FillBenchmarkHistoryList(kind_); }
  void SetColumns();
  void FitNotesColumn();
  MessageResult HandleNotification(const Message& message);
  MessageResult HandleListMessage(const Message& message);
  bool HandleKey(const MSG& message);
  std::vector<BenchmarkRun> SelectedRuns() const;
  void BeginHistoryNoteEdit(int row);
  void EndHistoryNoteEdit(bool commit);
  void ShowBenchmarkHistoryMenu(POINT screen_point);
  void DeleteSelectedBenchmarkRuns();
  void ClearBenchmarkHistory();

  MessageRouter& messages_;
  PageHost& pages_;
  BenchmarkHistory& history_;
  HWND caption_ = nullptr;
  HWND list_ = nullptr;
  HWND clear_button_ = nullptr;
  BenchmarkKind kind_ = BenchmarkKind::kCpu;
  BenchmarkHistorySort sort_;
  std::vector<BenchmarkRun> rows_;
  std::optional<NoteEdit> edit_;
};

}  // namespace zorv::host
