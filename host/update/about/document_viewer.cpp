/*
 * Reads a document from disk, converts it to RTF and shows it in a read-only rich edit control
 * that fills a resizable modal dialog. The file is read and the control's library loaded before
 * the dialog exists, so a failure there opens no viewer. The control is created, placed and filled
 * when the dialog initializes, and placed again at each layout. The RTF reaches it through a
 * callback that hands over one buffer at a time.
 */
#include "host/update/about/document_viewer.h"

#include <richedit.h>

#include <fstream>
#include <optional>
#include <string>

#include "host/render/dialog.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/update/about/document_rtf.h"
#include "platform/environment.h"
#include "platform/late_bound.h"

namespace zorv::host {
namespace {

constexpr std::uintmax_t kMaxDocumentBytes = 4 << 20;
constexpr SIZE kViewerSize = {620, 520};
constexpr SIZE kSmallestViewer = {280, 200};
constexpr int kFrameMargin = 16;
constexpr SIZE kTextMargin = {16, 14};
constexpr COLORREF kDarkPaper = RGB(32, 32, 32);
constexpr COLORREF kLightPaper = RGB(255, 255, 255);

std::optional<std::string> ReadDocument(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The size is checked before the memory is reserved. The limit is 4 << 20, or 4,194,304 bytes.
  if (error || size > kMaxDocumentBytes) return std::nullopt;
  std::string bytes(size, '\0');
  // A file that became shorter since its size was taken fails the read and gives nothing, rather
  // than text padded with zeros. An empty file succeeds with no bytes.
  if (!std::ifstream(path, std::ios::binary).read(bytes.data(), std::ssize(bytes))) return std::nullopt;
  return bytes;
}

bool LoadRichEdit() {
  // Tried once per process, and a failure is remembered too. The handle is detached so that the
  // library, and the window class it registers, stay until the process ends.
  static const bool loaded = platform::LoadSystemLibrary(L"Msftedit.dll").Detach() != nullptr;
  return loaded;
}

// The cookie is the view of what is still to be handed over.
DWORD CALLBACK StreamRtfOut(DWORD_PTR cookie, BYTE* buffer, LONG capacity, LONG* count) {
  auto& rest = *reinterpret_cast<std::string_view*>(cookie);
  // With 10,000 bytes and a buffer of 4,096, the calls copy 4,096, 4,096 and 1,808 bytes. A
  // further call copies 0, which tells the control that the stream has ended.
  const std::size_t copied = rest.copy(reinterpret_cast<char*>(buffer), std::max<LONG>(capacity, 0));
  rest.remove_prefix(copied);
  *count = static_cast<LONG>(copied);
  return 0;
}

HWND CreateDocumentView(HWND parent) {
  const HWND view = CreateWindowTranslated({.className = MSFTEDIT_CLASS,
                                            .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP |
                                                     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                                            .parent = parent});
  if (!view) return nullptr;
  SetControlFont(view, CreateUiFonts(WindowDpi(parent)).body);  // for what the RTF leaves unsaid, such as the weight
  // Leaves Escape to the dialog, and keeps it from selecting the whole text.
  SubclassWindow(view, [](const Message& message) -> MessageResult {
    if (message.id == WM_GETDLGCODE) return DLGC_WANTARROWS | DLGC_WANTCHARS;
    return std::nullopt;
  });
  return view;
}

void FillDocumentView(HWND view, std::string_view rtf, bool dark) {
  SendMessageW(view, EM_SETBKGNDCOLOR, 0, dark ? kDarkPaper : kLightPaper);
  // Must come before the streaming, which uses up the view that gives this length. RTF is longer
  // than the text it describes, so its length is limit enough.
  SendMessageW(view, EM_EXLIMITTEXT, 0, std::ssize(rtf));  // or it would stop at 32,767 characters
  // The cookie points to this function's own parameter. That holds because EM_STREAMIN makes its
  // callbacks before SendMessageW returns.
  EDITSTREAM stream{.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf), .pfnCallback = StreamRtfOut};
  SendMessageW(view, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  // Puts the caret at the start, so that the reader begins at the top.
  SendMessageW(view, EM_SETSEL, 0, 0);
  SendMessageW(view, EM_SCROLLCARET, 0, 0);
}

void SetDocumentMargins(HWND view, int dpi) {
  RECT text = ClientRect(view);
  InflateRect(&text, -ScaleForDpi(kTextMargin.cx, dpi), -ScaleForDpi(kTextMargin.cy, dpi));
  // In a very small window the margins can use up the whole client area, and then the former text
  // rectangle stays.
  if (!IsRectEmpty(&text)) SendMessageW(view, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
}

void PlaceDocumentView(HWND view, RECT client, int dpi) {
  // There is no view before initialization has run, or when the control could not be created.
  if (!view) return;
  InflateRect(&client, -ScaleForDpi(kFrameMargin, dpi), -ScaleForDpi(kFrameMargin, dpi));
  PlaceWindow(view, client);
  SetDocumentMargins(view, dpi);
}

}  // namespace

std::filesystem::path DocumentPathBesideExecutable(const wchar_t* name) {
  const std::filesystem::path folder = platform::ProgramFolder();
  std::error_code error;
  // The error code overload makes a failed look-up count as absent instead of throwing.
  return !folder.empty() && std::filesystem::exists(folder / name, error) ? folder / name : std::filesystem::path();
}

void ShowDocumentViewer(HWND owner, const wchar_t* english_title, const std::filesystem::path& path) {
  if (path.empty()) {
    ShowMessageBox(owner, N_(L"That document was not installed beside the application."), english_title,
                   MB_ICONINFORMATION);
    return;
  }
  const std::optional bytes = ReadDocument(path);
  if (!bytes) return;
  if (!LoadRichEdit()) {
    ShowMessageBox(owner, N_(L"The rich text control could not be loaded."), english_title, MB_ICONERROR);
    return;
  }
  const bool dark = CurrentTheme().UsesDarkChrome();
  const auto build_rtf = path.extension() == L".md" ? BuildMarkdownRtf : BuildPlainTextRtf;

  HWND view = nullptr;
  Dialog dialog({.title = english_title, .size = kViewerSize, .resizable = true, .minimumSize = kSmallestViewer});
  // The handlers refer to locals of this function, which is sound only because the modal run below
  // ends before they go out of scope.
  dialog.OnInit([&] {
    view = CreateDocumentView(dialog.Window());
    if (!view) return;
    PlaceDocumentView(view, ClientRect(dialog.Window()), dialog.Dpi());
    FillDocumentView(view, build_rtf(Utf8ToWide(*bytes), dark), dark);
    SetDocumentMargins(view, dialog.Dpi());  // the text may have brought a scroll bar
  });
  dialog.OnLayout([&](const RECT& client, int dpi) { PlaceDocumentView(view, client, dpi); });
  dialog.OnPaint([dark](const PaintContext& context, const RECT& client) {
    if (dark) FillSolid(context.dc, client, kDarkPaper);
  });
  dialog.RunModal(owner);
}

}  // namespace zorv::host
