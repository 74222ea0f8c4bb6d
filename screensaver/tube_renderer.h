// Draws the scene into one window with Direct3D 11, in HDR where the display offers it. Any failure throws.
// Used on the thread that owns the window.
#pragma once

#include <windows.h>

#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstdint>
#include <optional>
#include <span>

#include "platform/owned.h"
#include "screensaver/tube_scene.h"

namespace zorv::host::screensaver {

class TubeRenderer {
 public:
  explicit TubeRenderer(HWND window);

  // Only the last window waits for the display, so that a round over all of them takes one refresh.
  void RenderFrame(const ScreenSaverMetrics& metrics, bool last_window);

 private:
  template <typename T>
  using ComPtr = platform::ComPtr<T>;

  void CreateDevice();
  void CreateSwapChain();
  void CreatePipeline();
  ComPtr<ID3D11Buffer> CreateDynamicBuffer(UINT size, UINT binding);
  void Resize(SIZE size);
  void Upload(ID3D11Buffer* buffer, std::span<const std::byte> bytes);

  HWND window_;
  SIZE size_{};
  std::optional<float> hdr_peak_;
  TubeScene scene_;
  std::int64_t previous_frame_ns_;
  ComPtr<ID3D11Device> device_;
  ComPtr<ID3D11DeviceContext> context_;
  ComPtr<IDXGISwapChain1> swap_chain_;
  ComPtr<ID3D11RenderTargetView> target_;
  ComPtr<ID3D11VertexShader> vertex_shader_;
  ComPtr<ID3D11PixelShader> pixel_shader_;
  ComPtr<ID3D11InputLayout> layout_;
  ComPtr<ID3D11Buffer> instances_;
  ComPtr<ID3D11Buffer> constants_;
  ComPtr<ID3D11BlendState> blend_;
  ComPtr<ID3D11RasterizerState> rasterizer_;
};

}  // namespace zorv::host::screensaver
