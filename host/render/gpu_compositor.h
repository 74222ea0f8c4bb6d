// Keeps a picture on the graphics device, and brings it up to date from a back buffer and the shapes recorded with
// it. It knows no window. Any thread may make one, and one at a time use it.
#pragma once

#include <windows.h>

#include <d3d11.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "host/render/gdi.h"
#include "host/render/gpu_recording.h"
#include "platform/owned.h"

namespace zorv::host {

// In linear light, where 1 is 80 nits.
struct HdrLevels {
  float white = 1;
  float brightestGlow = 1;

  bool operator==(const HdrLevels&) const = default;
};

class GpuCompositor {
 public:
  // Slow: it loads the driver and compiles the shaders. Null without a hardware device.
  static std::unique_ptr<GpuCompositor> Create();

  ID3D11Device& Device() const { return *device_.Get(); }

  // After a change of size or of `hdr`, or ReleasePicture, all of the back buffer must be dirty. False on failure.
  bool Compose(DibSurface& back_buffer, GpuRecording& recording, const std::optional<HdrLevels>& hdr);
  // `target` has the picture's size and the format for it.
  bool CopyPictureTo(ID3D11Texture2D& target);
  static DXGI_FORMAT TargetFormat(bool hdr) {
    return hdr ? DXGI_FORMAT_R16G16B16A16_FLOAT : DXGI_FORMAT_B8G8R8A8_UNORM;
  }
  // Also lets go of the last target.
  void ReleasePicture();

 private:
  template <typename T>
  using ComPtr = platform::ComPtr<T>;

  struct Layer {
    ComPtr<ID3D11Texture2D> texture;
    ComPtr<ID3D11ShaderResourceView> source;
    ComPtr<ID3D11RenderTargetView> target;
  };
  struct Stage {
    ComPtr<ID3D11VertexShader> placer;
    ComPtr<ID3D11PixelShader> shader;
    ComPtr<ID3D11BlendState> blend;
  };

  bool CreateDevice();
  bool CreateStages();
  bool WarmUp();
  bool CreateLayer(Layer& layer, SIZE size, DXGI_FORMAT format);
  bool PrepareLayers(SIZE size, const std::optional<HdrLevels>& hdr);
  void UploadPixels(DibSurface& back_buffer, GpuRecording& recording);
  bool UploadQuads(std::span<const GpuQuad> quads, std::span<const GpuQuad> segments);
  void Draw(const Stage& stage, std::array<ID3D11RenderTargetView*, 2> targets,
            std::array<ID3D11ShaderResourceView*, 2> sources, std::size_t first, std::size_t end);

  ComPtr<ID3D11Device> device_;
  ComPtr<ID3D11DeviceContext> context_;
  ComPtr<ID3D11InputLayout> layout_;
  ComPtr<ID3D11Buffer> constants_, instances_;
  std::size_t instance_capacity_ = 0;
  Stage segments_, quads_, to_hdr_;
  Layer atlas_, picture_, field_, light_;
  SIZE size_{};
  std::optional<HdrLevels> hdr_;
};

}  // namespace zorv::host
