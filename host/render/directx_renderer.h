// Presents composed frames over a window, through a flip swap chain. Any thread may make one; after that it is for the
// user-interface thread.
#pragma once

#include <windows.h>

#include <dxgi1_2.h>

#include <memory>
#include <optional>

#include "host/render/gpu_compositor.h"

namespace zorv::host {

class IFrameRenderer {
 public:
  virtual ~IFrameRenderer() = default;

  // Covers the window's client area. The rule of GpuCompositor::Compose holds. False when the device is lost.
  virtual bool Present(HWND window, DibSurface& back_buffer, GpuRecording& recording,
                       const std::optional<HdrLevels>& hdr) = 0;
  // Gives the window back to GDI, and frees what is as large as it.
  virtual void Withdraw() = 0;
};

class WindowsDirectXRenderer final : public IFrameRenderer {
 public:
  // Slow. Null without a hardware device whose frames would be seen.
  static std::unique_ptr<IFrameRenderer> Create();

  explicit WindowsDirectXRenderer(std::unique_ptr<GpuCompositor> compositor) : compositor_(std::move(compositor)) {}
  ~WindowsDirectXRenderer() override;

  bool Present(HWND window, DibSurface& back_buffer, GpuRecording& recording,
               const std::optional<HdrLevels>& hdr) override;
  void Withdraw() override;

 private:
  bool CreateSwapChain(HWND window);
  bool Resize(SIZE size, bool hdr);

  // GDI no longer reaches a window that has had a flip swap chain, so the chain gets a child window to use up.
  // It outlives the device, which may still be presenting to it.
  platform::Owned<HWND, DestroyWindow> pane_;
  std::unique_ptr<GpuCompositor> compositor_;
  platform::ComPtr<IDXGISwapChain1> swap_chain_;
  SIZE size_{};
  bool hdr_ = false;
};

// Nothing for a display that is not in HDR mode. Too slow to ask for every frame.
std::optional<HdrLevels> HdrLevelsOfWindow(HWND window);
// For a display's brightest value and the user's choice of white.
HdrLevels ChooseHdrLevels(float peak, float white);

}  // namespace zorv::host
