// Reads back what the graphics device has composed, and compares it with what GDI painted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "host/render/gpu_compositor.h"

namespace zorv::tests {

// Of 32 bits for an ordinary picture, and of 64 for HDR. Empty on failure.
template <typename Pixel = std::uint32_t>
std::vector<Pixel> ReadPicture(host::GpuCompositor& compositor, SIZE size) {
  ID3D11Device& device = compositor.Device();
  platform::ComPtr<ID3D11DeviceContext> context;
  device.GetImmediateContext(&context);
  D3D11_TEXTURE2D_DESC description{.Width = static_cast<UINT>(size.cx),
                                   .Height = static_cast<UINT>(size.cy),
                                   .MipLevels = 1,
                                   .ArraySize = 1,
                                   .Format = host::GpuCompositor::TargetFormat(sizeof(Pixel) == 8),
                                   .SampleDesc = {.Count = 1},
                                   .BindFlags = D3D11_BIND_RENDER_TARGET};
  platform::ComPtr<ID3D11Texture2D> target, staging;
  if (FAILED(device.CreateTexture2D(&description, nullptr, &target)) || !compositor.CopyPictureTo(*target.Get()))
    return {};
  description.Usage = D3D11_USAGE_STAGING;
  description.BindFlags = 0;
  description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  if (FAILED(device.CreateTexture2D(&description, nullptr, &staging))) return {};
  context->CopyResource(staging.Get(), target.Get());

  D3D11_MAPPED_SUBRESOURCE mapped;
  if (FAILED(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) return {};
  std::vector<Pixel> pixels;
  for (int y = 0; y < size.cy; ++y) {
    const Pixel* row = static_cast<const Pixel*>(mapped.pData) + y * (mapped.RowPitch / sizeof(Pixel));
    pixels.insert(pixels.end(), row, row + size.cx);
  }
  context->Unmap(staging.Get(), 0);
  return pixels;
}

// The two paths round differently. Only green is held to that, as a text over a shape loses its coloured fringes.
inline int CountDifferentPixels(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
  constexpr int kGreenTolerance = 24, kFringeTolerance = 140;
  if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto apart = [&](int shift) {
      return std::abs(int{static_cast<BYTE>(a[i] >> shift)} - static_cast<BYTE>(b[i] >> shift));
    };
    count += apart(8) > kGreenTolerance || std::max(apart(0), apart(16)) > kFringeTolerance;
  }
  return count;
}

}  // namespace zorv::tests
