/*
 * Shows GPU-composed frames through a flip swap chain bound to a child window that lies over the
 * caller's window. Present makes the pane and the chain on first use, brings both to the size and
 * format of the frame, has the compositor compose it, copies the picture into the chain's buffer
 * and presents. Withdraw hides the pane and shrinks the chain but keeps both, so a later Present
 * only has to resize them. `size_` and `hdr_` hold what the chain was last asked to be. The free
 * functions at the end work out the levels for an HDR display.
 */
#include "host/render/directx_renderer.h"

#include <algorithm>

#include "host/render/rect.h"
#include "host/render/window.h"
#include "platform/hdr_display.h"
#include "platform/late_bound.h"

namespace zorv::host {
namespace {

using platform::ComPtr;

constexpr wchar_t kPaneClass[] = L"ZORV.TaskManager.GpuPane";
constexpr SIZE kIdleSize{8, 8};
// The highest peak that ChooseHdrLevels lets through, in multiples of white.
constexpr float kGlowOverWhite = 2.5f;

// The mouse goes to the window beneath, which also decides what is painted.
MessageResult HandlePaneMessage(const Message& message) {
  if (message.id == WM_NCHITTEST) return HTTRANSPARENT;
  // Claims the background as erased, so that GDI fills nothing over the frame.
  if (message.id == WM_ERASEBKGND) return TRUE;
  return std::nullopt;
}

// Wine 8 presents directly only to a top-level window without children. A child window's frames are copied into its
// top-level window, and the next flush of that window's GDI picture covers them: the page would seem to freeze.
bool CanPresentToChildWindows() { return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"); }

}  // namespace

std::unique_ptr<IFrameRenderer> WindowsDirectXRenderer::Create() {
  if (!CanPresentToChildWindows()) return nullptr;
  std::unique_ptr<GpuCompositor> compositor = GpuCompositor::Create();
  return compositor ? std::make_unique<WindowsDirectXRenderer>(std::move(compositor)) : nullptr;
}

WindowsDirectXRenderer::~WindowsDirectXRenderer() {
  swap_chain_.Reset();
  compositor_->ReleasePicture();
}

bool WindowsDirectXRenderer::Present(HWND window, DibSurface& back_buffer, GpuRecording& recording,
                                     const std::optional<HdrLevels>& hdr) {
  ComPtr<ID3D11Texture2D> target;
  const SIZE size = back_buffer.Size();
  // Resize must come before GetBuffer, since ResizeBuffers fails while anyone holds a buffer of
  // the chain; `target` is local and lets go of it on return.
  if (!(swap_chain_ || CreateSwapChain(window)) || !Resize(size, hdr.has_value()) ||
      !compositor_->Compose(back_buffer, recording, hdr) || FAILED(swap_chain_->GetBuffer(0, IID_PPV_ARGS(&target))) ||
      !compositor_->CopyPictureTo(*target.Get())) {
    return false;
  }
  // Shown only now, when a picture is in the buffer, and without taking the activation.
  if (!(WindowStyle(pane_.Get()) & WS_VISIBLE)) ShowWindow(pane_.Get(), SW_SHOWNA);
  return SUCCEEDED(swap_chain_->Present(0, 0));
}

void WindowsDirectXRenderer::Withdraw() {
  if (!swap_chain_) return;
  ShowWindow(pane_.Get(), SW_HIDE);
  compositor_->ReleasePicture();
  Resize(kIdleSize, hdr_);
}

// Windows takes a buffer of floats to be in linear light.
bool WindowsDirectXRenderer::Resize(SIZE size, bool hdr) {
  // `size_` starts at zero, so the first real frame gets past this test although the chain was
  // made at kIdleSize.
  if (size.cx == size_.cx && size.cy == size_.cy && hdr == hdr_) return true;
  size_ = size;
  hdr_ = hdr;
  SetWindowPos(pane_.Get(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // A count of 0 keeps the two buffers the chain was made with.
  return SUCCEEDED(swap_chain_->ResizeBuffers(0, size.cx, size.cy, GpuCompositor::TargetFormat(hdr), 0));
}

bool WindowsDirectXRenderer::CreateSwapChain(HWND window) {
  pane_.Reset(CreateWindowTranslated(
      {.className = kPaneClass, .bounds = RectAt(0, 0, kIdleSize.cx, kIdleSize.cy), .parent = window},
      HandlePaneMessage));
  if (!pane_) return false;

  // The flip model needs at least two buffers and takes no multisampling.
  const DXGI_SWAP_CHAIN_DESC1 description{.Width = kIdleSize.cx,
                                          .Height = kIdleSize.cy,
                                          .Format = GpuCompositor::TargetFormat(false),
                                          .SampleDesc = {.Count = 1},
                                          .BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT,
                                          .BufferCount = 2,
                                          .Scaling = DXGI_SCALING_NONE,
                                          .SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD};
  ID3D11Device& device = compositor_->Device();
  ComPtr<IDXGIDevice> dxgi;
  ComPtr<IDXGIAdapter> adapter;
  ComPtr<IDXGIFactory2> factory;
  // The chain has to come from the factory behind the device's own adapter, hence the walk up from
  // the device.
  if (FAILED(device.QueryInterface(IID_PPV_ARGS(&dxgi))) || FAILED(dxgi->GetAdapter(&adapter)) ||
      FAILED(adapter->GetParent(IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateSwapChainForHwnd(&device, pane_.Get(), &description, nullptr, nullptr, &swap_chain_))) {
    return false;
  }
  // Keeps DXGI from switching to full screen on Alt+Enter.
  factory->MakeWindowAssociation(pane_.Get(), DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
  return true;
}

// A factory knows the displays as they were when it was made, and the window's may hang on any adapter.
std::optional<HdrLevels> HdrLevelsOfWindow(HWND window) {
  static const auto create =
      platform::FindSystemExport<decltype(CreateDXGIFactory1)>(L"dxgi.dll", "CreateDXGIFactory1");
  const std::optional<float> white = platform::SdrWhiteOfWindow(window);
  ComPtr<IDXGIFactory1> factory;
  if (!white || !create || FAILED(create(IID_PPV_ARGS(&factory)))) return std::nullopt;
  ComPtr<IDXGIAdapter> adapter;
  for (UINT index = 0; SUCCEEDED(factory->EnumAdapters(index, adapter.ReleaseAndGetAddressOf())); ++index) {
    if (const auto peak = platform::HdrPeakOfWindow(*adapter.Get(), window)) return ChooseHdrLevels(*peak, *white);
  }
  return std::nullopt;
}

// With white at 200 the peak is held between 200 and 500: 1000 gives 500, 400 stays, and 150 is
// raised to 200.
HdrLevels ChooseHdrLevels(float peak, float white) { return {white, std::clamp(peak, white, white * kGlowOverWhite)}; }

}  // namespace zorv::host
