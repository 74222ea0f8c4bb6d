/*
 * Draws the tubes of one window with Direct3D 11. The constructor makes the device, the swap chain
 * and a pipeline that stays bound; each frame then asks the scene for its segments, uploads them
 * with the frame's constants, draws one quad per segment and presents. Back-buffer views depend on
 * the window's size and are made in Resize. Failed Direct3D calls throw, in setup and in later
 * frames alike.
 */
#include "screensaver/tube_renderer.h"

#include <d3dcompiler.h>
#include <dxgi1_4.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "core/model/clock.h"
#include "platform/hdr_display.h"
#include "screensaver/tube_shader.h"

namespace zorv::host::screensaver {
namespace {

using platform::ComPtr;

constexpr DWORD kIdleFrameMs = 16;
// Two triangles for each segment.
constexpr UINT kQuadVertices = 6;

// Every element advances once per instance, so all six vertices of a quad read the same
// TubeSegment. Names and formats have to agree with the vertex shader's inputs and with the
// struct's fields.
constexpr D3D11_INPUT_ELEMENT_DESC kSegmentLayout[] = {
    {"START", 0, DXGI_FORMAT_R32G32_FLOAT, 0, offsetof(TubeSegment, start), D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"END", 0, DXGI_FORMAT_R32G32_FLOAT, 0, offsetof(TubeSegment, end), D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(TubeSegment, color), D3D11_INPUT_PER_INSTANCE_DATA, 1},
    {"WIDTH", 0, DXGI_FORMAT_R32_FLOAT, 0, offsetof(TubeSegment, width), D3D11_INPUT_PER_INSTANCE_DATA, 1},
};

// Overlapping tubes add up their light.
constexpr D3D11_BLEND_DESC kAdditiveBlend = {.RenderTarget = {{.BlendEnable = TRUE,
                                                               .SrcBlend = D3D11_BLEND_SRC_ALPHA,
                                                               .DestBlend = D3D11_BLEND_ONE,
                                                               .BlendOp = D3D11_BLEND_OP_ADD,
                                                               .SrcBlendAlpha = D3D11_BLEND_ZERO,
                                                               .DestBlendAlpha = D3D11_BLEND_ONE,
                                                               .BlendOpAlpha = D3D11_BLEND_OP_ADD,
                                                               .RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL}}};
// Without culling, a quad is drawn whichever way its corners run, and so whichever way its segment
// points.
constexpr D3D11_RASTERIZER_DESC kBothFaces = {
    .FillMode = D3D11_FILL_SOLID, .CullMode = D3D11_CULL_NONE, .DepthClipEnable = TRUE};

// Success codes other than S_OK pass, which RenderFrame needs for DXGI_STATUS_OCCLUDED.
void Check(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error("Direct3D tube renderer initialization failed");
}

ComPtr<ID3DBlob> Compile(const char* entry, const char* target) {
  ComPtr<ID3DBlob> code;
  Check(D3DCompile(kTubeShader.data(), kTubeShader.size(), nullptr, nullptr, nullptr, entry, target, 0, 0, &code,
                   nullptr));
  return code;
}

}  // namespace

// The order matters: the swap chain is made for the device, and the pipeline's objects are created
// by it.
TubeRenderer::TubeRenderer(HWND window) : window_(window), previous_frame_ns_(core::SteadyNowNs()) {
  CreateDevice();
  CreateSwapChain();
  CreatePipeline();
}

void TubeRenderer::RenderFrame(const ScreenSaverMetrics& metrics, bool last_window) {
  RECT client{};
  GetClientRect(window_, &client);
  // With no area there is nothing to present and so nothing to wait for; the sleep keeps the frame
  // loop from spinning. The frame time is left alone, so the next drawn frame gets the whole gap
  // as its elapsed time.
  if (client.right <= 0 || client.bottom <= 0) return Sleep(kIdleFrameMs);
  if (client.right != size_.cx || client.bottom != size_.cy) Resize({client.right, client.bottom});

  const std::int64_t now = core::SteadyNowNs();
  const double elapsed = static_cast<double>(now - std::exchange(previous_frame_ns_, now)) / core::kNsPerSecond;
  const UINT dpi = GetDpiForWindow(window_);
  // The size of a physical pixel in units of 1/96 inch. At 144 DPI it is 96 / 144 = 0.667, so a
  // window 3840 pixels wide gives the scene a width of 2560, and the scene's measures do not
  // depend on the display's scaling.
  const float pixel = dpi != 0 ? USER_DEFAULT_SCREEN_DPI / static_cast<float>(dpi) : 1;
  // On a display without HDR, peak is 1 and extended is 0. The field order is shared with the
  // shader's constant buffer.
  const TubeFrameConstants frame = {
      .viewport = {static_cast<float>(size_.cx) * pixel, static_cast<float>(size_.cy) * pixel},
      .peak = hdr_peak_.value_or(1),
      .extended = hdr_peak_ ? 1.f : 0.f,
      .pixelSize = pixel};
  const std::span<const TubeSegment> segments =
      scene_.BuildTubeScene(elapsed, frame.viewport[0], frame.viewport[1], metrics);
  Upload(instances_.Get(), std::as_bytes(segments));
  Upload(constants_.Get(), std::as_bytes(std::span(&frame, 1)));

  constexpr float kBlack[] = {0, 0, 0, 1};
  context_->ClearRenderTargetView(target_.Get(), kBlack);
  context_->OMSetRenderTargets(1, target_.GetAddressOf(), nullptr);  // presenting unbinds it
  context_->DrawInstanced(kQuadVertices, static_cast<UINT>(segments.size()), 0, 0);

  // Only the last window waits for the vertical blank. If each did, three monitors could cost
  // three waits per frame.
  const HRESULT presented = swap_chain_->Present(last_window ? 1 : 0, 0);
  Check(presented);
  // Presenting to a window that cannot be seen does not wait for the display, so this sleep paces
  // the loop instead.
  if (presented == DXGI_STATUS_OCCLUDED) Sleep(kIdleFrameMs);
}

void TubeRenderer::CreateDevice() {
  const auto create = [this](D3D_DRIVER_TYPE driver) {
    return D3D11CreateDevice(nullptr, driver, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                             device_.ReleaseAndGetAddressOf(), nullptr, context_.ReleaseAndGetAddressOf());
  };
  // The shaders are compiled for model 5.0, which needs feature level 11.0. A missing or older GPU
  // is replaced by WARP, the software rasterizer; create releases the device of the first attempt
  // before it stores the second.
  if (FAILED(create(D3D_DRIVER_TYPE_HARDWARE)) || device_->GetFeatureLevel() < D3D_FEATURE_LEVEL_11_0) {
    Check(create(D3D_DRIVER_TYPE_WARP));
  }
}

void TubeRenderer::CreateSwapChain() {
  ComPtr<IDXGIDevice> dxgi_device;
  ComPtr<IDXGIAdapter> adapter;
  ComPtr<IDXGIFactory2> factory;
  Check(device_.As(&dxgi_device));
  Check(dxgi_device->GetAdapter(&adapter));
  // Takes the factory that the device itself came from, since a swap chain has to be created
  // through that one.
  Check(adapter->GetParent(IID_PPV_ARGS(&factory)));

  hdr_peak_ = platform::HdrPeakOfWindow(*adapter.Get(), window_);
  // Floating point has room for values above 1, which HDR highlights need; eight bits per channel
  // do otherwise.
  const DXGI_SWAP_CHAIN_DESC1 description = {
      .Format = hdr_peak_ ? DXGI_FORMAT_R16G16B16A16_FLOAT : DXGI_FORMAT_B8G8R8A8_UNORM,
      .SampleDesc = {.Count = 1},
      .BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT,
      .BufferCount = 2,
      .Scaling = DXGI_SCALING_STRETCH,
      .SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD};
  Check(factory->CreateSwapChainForHwnd(device_.Get(), window_, &description, nullptr, nullptr, &swap_chain_));
  factory->MakeWindowAssociation(window_, DXGI_MWA_NO_ALT_ENTER);

  // If the linear presentation is refused, the peak is cleared and the buffers go back to eight
  // bits, so that format and shader constants still agree. The zeros keep the buffer count and
  // take the size from the window. No view of the buffers exists yet, which ResizeBuffers
  // requires.
  if (hdr_peak_ && !platform::PresentInLinearLight(*swap_chain_.Get())) {
    hdr_peak_.reset();
    Check(swap_chain_->ResizeBuffers(0, 0, 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0));
  }
}

// The context serves nothing else, so the pipeline is set once.
void TubeRenderer::CreatePipeline() {
  const ComPtr<ID3DBlob> vertex_code = Compile("VS", "vs_5_0");
  const ComPtr<ID3DBlob> pixel_code = Compile("PS", "ps_5_0");
  Check(device_->CreateVertexShader(vertex_code->GetBufferPointer(), vertex_code->GetBufferSize(), nullptr,
                                    &vertex_shader_));
  Check(
      device_->CreatePixelShader(pixel_code->GetBufferPointer(), pixel_code->GetBufferSize(), nullptr, &pixel_shader_));
  // Direct3D checks the layout against the input signature in the compiled vertex shader, hence
  // its bytecode.
  Check(device_->CreateInputLayout(kSegmentLayout, std::size(kSegmentLayout), vertex_code->GetBufferPointer(),
                                   vertex_code->GetBufferSize(), &layout_));
  Check(device_->CreateBlendState(&kAdditiveBlend, &blend_));
  Check(device_->CreateRasterizerState(&kBothFaces, &rasterizer_));
  // Sized once for the largest scene. Upload does not compare sizes, so the scene may never return
  // more than kMaximumSegments.
  instances_ = CreateDynamicBuffer(TubeScene::kMaximumSegments * sizeof(TubeSegment), D3D11_BIND_VERTEX_BUFFER);
  // Direct3D accepts only multiples of 16 bytes for a constant buffer, a rule that any new field
  // in TubeFrameConstants has to keep.
  constants_ = CreateDynamicBuffer(sizeof(TubeFrameConstants), D3D11_BIND_CONSTANT_BUFFER);

  constexpr UINT kStride = sizeof(TubeSegment), kOffset = 0;
  context_->IASetInputLayout(layout_.Get());
  context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  context_->IASetVertexBuffers(0, 1, instances_.GetAddressOf(), &kStride, &kOffset);
  context_->VSSetShader(vertex_shader_.Get(), nullptr, 0);
  context_->VSSetConstantBuffers(0, 1, constants_.GetAddressOf());
  context_->RSSetState(rasterizer_.Get());
  context_->PSSetShader(pixel_shader_.Get(), nullptr, 0);
  context_->OMSetBlendState(blend_.Get(), nullptr, D3D11_DEFAULT_SAMPLE_MASK);
}

ComPtr<ID3D11Buffer> TubeRenderer::CreateDynamicBuffer(UINT size, UINT binding) {
  const D3D11_BUFFER_DESC description = {size, D3D11_USAGE_DYNAMIC, binding, D3D11_CPU_ACCESS_WRITE};
  ComPtr<ID3D11Buffer> buffer;
  Check(device_->CreateBuffer(&description, nullptr, &buffer));
  return buffer;
}

void TubeRenderer::Resize(SIZE size) {
  // ResizeBuffers fails while anything still refers to a back buffer, so the view is first unbound
  // from the context and then released.
  context_->OMSetRenderTargets(0, nullptr, nullptr);
  target_.Reset();
  ComPtr<ID3D11Texture2D> back_buffer;
  // Zero and DXGI_FORMAT_UNKNOWN keep the buffer count and the format that CreateSwapChain settled
  // on.
  Check(swap_chain_->ResizeBuffers(0, size.cx, size.cy, DXGI_FORMAT_UNKNOWN, 0));
  Check(swap_chain_->GetBuffer(0, IID_PPV_ARGS(&back_buffer)));
  Check(device_->CreateRenderTargetView(back_buffer.Get(), nullptr, &target_));
  const D3D11_VIEWPORT viewport = {0, 0, static_cast<float>(size.cx), static_cast<float>(size.cy), 0, 1};
  context_->RSSetViewports(1, &viewport);
  // Stored only after every step has succeeded; RenderFrame compares it with the client area to
  // decide on the next resize.
  size_ = size;
}

void TubeRenderer::Upload(ID3D11Buffer* buffer, std::span<const std::byte> bytes) {
  D3D11_MAPPED_SUBRESOURCE mapped;
  // Discarding hands out fresh memory while the GPU may still be reading the previous frame's, so
  // there is no wait. The old contents are lost, so each upload has to write everything that the
  // draw will read.
  Check(context_->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped));
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(mapped.pData, bytes.data(), bytes.size());
  context_->Unmap(buffer, 0);
}

}  // namespace zorv::host::screensaver
