/*
 * Keeps a picture in textures and redraws its changed parts with instanced quads. Create sets up
 * the device, shaders and atlas once; Compose then makes sure the layers fit, uploads quads,
 * pixels and sprites, and draws pass by pass. In each pass segments go into the field layer first,
 * and quads then read that field and the atlas while they draw on the picture. With HDR the quads
 * also write a light layer, which CopyPictureTo combines with the picture on the way to the
 * target. Draw sets all the state it needs and clears it afterwards, so no step relies on bindings
 * left by another.
 */
#include "host/render/gpu_compositor.h"

#include <d3dcompiler.h>
#include <dxgi1_2.h>

#include <algorithm>
#include <bit>

#include "host/render/gpu_shaders.h"
#include "host/render/rect.h"
#include "platform/late_bound.h"

namespace zorv::host {
namespace {

using platform::ComPtr;

// Advances once per quad, not per corner. Offsets follow from the order of the elements, so the
// table must match the memory layout of GpuQuad: indexes 0 to 2 lie at bytes 0, 16 and 32, and 3
// to 6 at 48, 52, 56 and 60.
constexpr D3D11_INPUT_ELEMENT_DESC QuadElement(UINT index, DXGI_FORMAT format) {
  return {"TEXCOORD", index, format, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_INSTANCE_DATA, 1};
}

constexpr D3D11_INPUT_ELEMENT_DESC kQuadLayout[] = {
    QuadElement(0, DXGI_FORMAT_R32G32B32A32_FLOAT), QuadElement(1, DXGI_FORMAT_R32G32B32A32_FLOAT),
    QuadElement(2, DXGI_FORMAT_R32G32B32A32_FLOAT), QuadElement(3, DXGI_FORMAT_R8G8B8A8_UNORM),
    QuadElement(4, DXGI_FORMAT_R8G8B8A8_UNORM),     QuadElement(5, DXGI_FORMAT_R8G8B8A8_UNORM),
    QuadElement(6, DXGI_FORMAT_R8G8B8A8_UNORM)};

// Bound late, here and below, so that the program starts without loading Direct3D.
ComPtr<ID3DBlob> Compile(const char* entry, const char* profile, const char* variant = nullptr) {
  // Looked up on the first call and kept. If it is not found the result is a null blob, which
  // CreateStages treats as failure.
  static const auto compile = platform::FindSystemExport<decltype(D3DCompile)>(L"d3dcompiler_47.dll", "D3DCompile");
  const D3D_SHADER_MACRO macros[] = {{variant, "1"}, {}};
  ComPtr<ID3DBlob> code;
  if (compile) {
    compile(kCanvasShaders.data(), kCanvasShaders.size(), nullptr, macros, nullptr, entry, profile,
            D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &code, nullptr);
  }
  return code;
}

// Without a driver Windows offers its own software device as if it were hardware.
bool IsSoftware(ID3D11Device& device) {
  constexpr UINT kBasicRenderVendor = 0x1414, kBasicRenderDevice = 0x8C;
  ComPtr<IDXGIDevice> dxgi;
  ComPtr<IDXGIAdapter> adapter;
  DXGI_ADAPTER_DESC description;
  // Each query fills the pointer that the next one uses, so the order matters. A device that
  // cannot be identified counts as software and is refused.
  return FAILED(device.QueryInterface(IID_PPV_ARGS(&dxgi))) || FAILED(dxgi->GetAdapter(&adapter)) ||
         FAILED(adapter->GetDesc(&description)) ||
         (description.VendorId == kBasicRenderVendor && description.DeviceId == kBasicRenderDevice);
}

D3D11_BLEND_DESC Blending(D3D11_BLEND keep, D3D11_BLEND_OP operation) {
  return {.RenderTarget = {{TRUE, D3D11_BLEND_ONE, keep, operation, D3D11_BLEND_ONE, keep, operation,
                            D3D11_COLOR_WRITE_ENABLE_ALL}}};
}

// Right and bottom are exclusive, as in RECT. The fields are unsigned, so a negative edge would
// turn into a huge one: clip the rectangle first.
D3D11_BOX BoxOf(const RECT& rect) {
  return {static_cast<UINT>(rect.left),  static_cast<UINT>(rect.top),    0,
          static_cast<UINT>(rect.right), static_cast<UINT>(rect.bottom), 1};
}

}  // namespace

// The chain stops at the first failure and drops the half-made object. The order is needed:
// everything takes the device, and WarmUp draws with the stages and the atlas. Only the atlas has
// a fixed size, so the other layers wait for PrepareLayers.
std::unique_ptr<GpuCompositor> GpuCompositor::Create() {
  auto compositor = std::make_unique<GpuCompositor>();
  const bool made =
      compositor->CreateDevice() && compositor->CreateStages() &&
      compositor->CreateLayer(compositor->atlas_, {SpriteAtlas::kSide, SpriteAtlas::kSide}, DXGI_FORMAT_R8_UNORM) &&
      compositor->WarmUp();
  return made ? std::move(compositor) : nullptr;
}

// With no list of feature levels, Direct3D may settle for one in the 9 range, so the level is
// checked afterwards: the 4_0 shader profiles need 10_0.
bool GpuCompositor::CreateDevice() {
  static const auto create = platform::FindSystemExport<decltype(D3D11CreateDevice)>(L"d3d11.dll", "D3D11CreateDevice");
  return create &&
         SUCCEEDED(create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0,
                          D3D11_SDK_VERSION, &device_, nullptr, &context_)) &&
         device_->GetFeatureLevel() >= D3D_FEATURE_LEVEL_10_0 && !IsSoftware(Device());
}

bool GpuCompositor::CreateStages() {
  const auto create = [this](Stage& stage, const ComPtr<ID3DBlob>& placer, const char* entry,
                             const D3D11_BLEND_DESC& blend) {
    const ComPtr<ID3DBlob> shader = Compile(entry, "ps_4_0");
    return placer && shader &&
           SUCCEEDED(device_->CreateVertexShader(placer->GetBufferPointer(), placer->GetBufferSize(), nullptr,
                                                 &stage.placer)) &&
           SUCCEEDED(device_->CreatePixelShader(shader->GetBufferPointer(), shader->GetBufferSize(), nullptr,
                                                &stage.shader)) &&
           SUCCEEDED(device_->CreateBlendState(&blend, &stage.blend));
  };
  // Shared by two stages, and its bytecode also gives the input layout its signature. The layout
  // is made after the stages because their creation is what checks this blob for null.
  const ComPtr<ID3DBlob> placer = Compile("PlaceQuad", "vs_4_0");
  // Sixteen bytes, the four floats that PrepareLayers writes; constant buffers come in multiples
  // of 16.
  const D3D11_BUFFER_DESC constants{.ByteWidth = 4 * sizeof(float), .BindFlags = D3D11_BIND_CONSTANT_BUFFER};
  // Taking the maximum keeps overlapping segments from adding up: where 0.6 and 0.4 meet, the
  // field holds 0.6.
  return create(segments_, Compile("PlaceQuad", "vs_4_0", "SEGMENTS"), "ShadeSegment",
                Blending(D3D11_BLEND_ONE, D3D11_BLEND_OP_MAX)) &&
         create(quads_, placer, "ShadeQuad", Blending(D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD)) &&
         create(to_hdr_, placer, "ShadeHdr", Blending(D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD)) &&
         SUCCEEDED(device_->CreateInputLayout(kQuadLayout, std::size(kQuadLayout), placer->GetBufferPointer(),
                                              placer->GetBufferSize(), &layout_)) &&
         SUCCEEDED(device_->CreateBuffer(&constants, nullptr, &constants_));
}

// Drivers finish compiling a shader when it first draws, which must not be on the user-interface thread.
bool GpuCompositor::WarmUp() {
  constexpr SIZE kSize{8, 8};
  const GpuQuad quad{.box = QuadBox(RectAt(0, 0, kSize.cx, kSize.cy)), .size = {1}};
  const D3D11_QUERY_DESC description{D3D11_QUERY_EVENT};
  ComPtr<ID3D11Query> drawn;
  if (!PrepareLayers(kSize, std::nullopt) || !UploadQuads({&quad, 1}, {}) ||
      FAILED(device_->CreateQuery(&description, &drawn))) {
    return false;
  }
  Draw(segments_, {field_.target.Get()}, {}, 0, 1);
  Draw(quads_, {picture_.target.Get()}, {atlas_.source.Get(), field_.source.Get()}, 0, 1);
  // The event is signalled once the device has finished all the work before it. Polling without
  // flags also flushes the queue, so the wait can end, and an error ends it too because only
  // S_FALSE repeats.
  context_->End(drawn.Get());
  while (context_->GetData(drawn.Get(), nullptr, 0, 0) == S_FALSE) Sleep(10);
  return true;
}

// Layers are both drawn to and read from, hence two views. Usage is left at its default, which
// lets UpdateSubresource write to them.
bool GpuCompositor::CreateLayer(Layer& layer, SIZE size, DXGI_FORMAT format) {
  const D3D11_TEXTURE2D_DESC description{.Width = static_cast<UINT>(size.cx),
                                         .Height = static_cast<UINT>(size.cy),
                                         .MipLevels = 1,
                                         .ArraySize = 1,
                                         .Format = format,
                                         .SampleDesc = {.Count = 1},
                                         .BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET};
  return SUCCEEDED(device_->CreateTexture2D(&description, nullptr, &layer.texture)) &&
         SUCCEEDED(device_->CreateShaderResourceView(layer.texture.Get(), nullptr, &layer.source)) &&
         SUCCEEDED(device_->CreateRenderTargetView(layer.texture.Get(), nullptr, &layer.target));
}

void GpuCompositor::ReleasePicture() {
  picture_ = field_ = light_ = {};
  // A zero size makes the next PrepareLayers build the layers again. The atlas is kept, since it
  // does not depend on the picture.
  size_ = {};
  // Direct3D destroys nothing that is still bound or queued.
  context_->ClearState();
  context_->Flush();
}

bool GpuCompositor::PrepareLayers(SIZE size, const std::optional<HdrLevels>& hdr) {
  if (size.cx == size_.cx && size.cy == size_.cy && hdr == hdr_) return true;
  ReleasePicture();
  // The light layer exists only with HDR; otherwise its target is null and the quads write the
  // picture alone.
  if (!CreateLayer(picture_, size, TargetFormat(false)) || !CreateLayer(field_, size, DXGI_FORMAT_R8G8B8A8_UNORM) ||
      (hdr && !CreateLayer(light_, size, DXGI_FORMAT_R8_UNORM))) {
    return false;
  }
  // Noted only after every layer was made, so that a failed attempt is tried again by the next
  // call and not taken for a finished one.
  size_ = size;
  hdr_ = hdr;

  const auto width = static_cast<float>(size.cx), height = static_cast<float>(size.cy);
  const HdrLevels levels = hdr.value_or(HdrLevels{});
  // These values change only with the size or the levels, so this is the one place that writes
  // them.
  const float frame[] = {width, height, levels.white, levels.brightestGlow};
  context_->UpdateSubresource(constants_.Get(), 0, nullptr, frame, 0, 0);
  return true;
}

bool GpuCompositor::Compose(DibSurface& back_buffer, GpuRecording& recording, const std::optional<HdrLevels>& hdr) {
  const std::span quads = recording.Quads(), segments = recording.Segments();
  // The layers come first because UploadPixels clips to their size and writes into the picture.
  if (!PrepareLayers(back_buffer.Size(), hdr) || !UploadQuads(quads, segments)) return false;
  UploadPixels(back_buffer, recording);

  const std::span passes = recording.Passes();
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const GpuRecording::Pass& pass = passes[i];
    // A pass ends where the next begins, and an end mark closes the last. With passes starting at
    // segment 0, quad 0 and segment 3, quad 5, and totals of 4 and 9, the first draws segments 0
    // to 2 and quads 0 to 4, the second segment 3 and quads 5 to 8.
    const GpuRecording::Pass next =
        i + 1 < passes.size() ? passes[i + 1] : GpuRecording::Pass{segments.size(), quads.size()};
    constexpr float kNothing[4] = {};
    // Each pass hands out the field's channels anew, so what the last one left there must go.
    if (!segments.empty()) context_->ClearRenderTargetView(field_.target.Get(), kNothing);
    Draw(segments_, {field_.target.Get()}, {}, quads.size() + pass.firstSegment, quads.size() + next.firstSegment);
    // Without a light to put out, the still parts are done once they are uploaded.
    const std::size_t first = i == 0 && !hdr ? recording.Dirty().size() : pass.firstQuad;
    // Skipping as many quads as there are dirty rectangles works because Restart puts one still
    // quad for each at the very front.
    Draw(quads_, {picture_.target.Get(), light_.target.Get()}, {atlas_.source.Get(), field_.source.Get()}, first,
         next.firstQuad);
  }
  return true;
}

bool GpuCompositor::CopyPictureTo(ID3D11Texture2D& target) {
  if (!hdr_) {
    // A plain copy needs the same size and a matching format on both sides.
    context_->CopyResource(&target, picture_.texture.Get());
    return true;
  }
  ComPtr<ID3D11RenderTargetView> view;
  const GpuQuad whole{.box = QuadBox(RectAt(0, 0, size_.cx, size_.cy))};
  // This overwrites the quads of the last Compose in the instance buffer. That does no harm, as
  // each Compose uploads its own.
  if (FAILED(device_->CreateRenderTargetView(&target, nullptr, &view)) || !UploadQuads({&whole, 1}, {})) return false;
  Draw(to_hdr_, {view.Get()}, {picture_.source.Get(), light_.source.Get()}, 0, 1);
  return true;
}

void GpuCompositor::UploadPixels(DibSurface& back_buffer, GpuRecording& recording) {
  const std::span<const std::uint32_t> pixels = back_buffer.Pixels();
  for (const RECT& dirty : recording.Dirty()) {
    const RECT rect = RectIndex::Common(dirty, RectAt(0, 0, size_.cx, size_.cy));
    if (IsEmpty(rect)) continue;
    const D3D11_BOX box = BoxOf(rect);
    // The back buffer has the picture's width, so its rows are that many 4-byte pixels apart. At
    // width 10, a rectangle from left 3, top 2 starts at pixel 23, with a pitch of 40 bytes.
    context_->UpdateSubresource(picture_.texture.Get(), 0, &box, &pixels[rect.top * size_.cx + rect.left],
                                size_.cx * sizeof(std::uint32_t), 0);
  }
  if (const RECT rect = recording.Atlas().TakeChanged(); !IsEmpty(rect)) {
    const D3D11_BOX box = BoxOf(rect);
    // Atlas pixels are one byte each, so the pitch equals the side.
    context_->UpdateSubresource(atlas_.texture.Get(), 0, &box, &recording.Atlas().Picture().Row(rect.top)[rect.left],
                                SpriteAtlas::kSide, 0);
  }
}

bool GpuCompositor::UploadQuads(std::span<const GpuQuad> quads, std::span<const GpuQuad> segments) {
  // Room for at least one, as Direct3D makes no empty buffers. Growing to powers of two, 5 quads
  // to room for 8, avoids a new buffer for each small increase.
  if (const std::size_t count = std::max<std::size_t>(quads.size() + segments.size(), 1); count > instance_capacity_) {
    // Zero until the new buffer exists, so that after a failure the next call tries again.
    instance_capacity_ = 0;
    const D3D11_BUFFER_DESC description{.ByteWidth = static_cast<UINT>(std::bit_ceil(count) * sizeof(GpuQuad)),
                                        .Usage = D3D11_USAGE_DYNAMIC,
                                        .BindFlags = D3D11_BIND_VERTEX_BUFFER,
                                        .CPUAccessFlags = D3D11_CPU_ACCESS_WRITE};
    if (FAILED(device_->CreateBuffer(&description, nullptr, instances_.ReleaseAndGetAddressOf()))) return false;
    instance_capacity_ = std::bit_ceil(count);
  }
  D3D11_MAPPED_SUBRESOURCE mapped;
  // Discarding gives fresh memory, so there is no wait for draws that still read the old contents.
  if (FAILED(context_->Map(instances_.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) return false;
  // Segments follow directly after the quads, which is why Compose adds the number of quads to its
  // segment indexes: after 5 quads, segment 0 is instance 5.
  std::ranges::copy(segments, std::ranges::copy(quads, static_cast<GpuQuad*>(mapped.pData)).out);
  context_->Unmap(instances_.Get(), 0);
  return true;
}

// Draws the instances from `first` up to, but not including, `end`, through a viewport of the
// picture's size.
void GpuCompositor::Draw(const Stage& stage, std::array<ID3D11RenderTargetView*, 2> targets,
                         std::array<ID3D11ShaderResourceView*, 2> sources, std::size_t first, std::size_t end) {
  if (first == end) return;
  // A strip of four corners makes one quad. No data is bound per corner, so the vertex shader has
  // only the vertex number to tell them apart.
  constexpr UINT kStride = sizeof(GpuQuad), kCorners = 4;
  const auto offset = static_cast<UINT>(first * kStride);
  const D3D11_VIEWPORT viewport{0, 0, static_cast<float>(size_.cx), static_cast<float>(size_.cy), 0, 1};
  context_->IASetInputLayout(layout_.Get());
  context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  context_->IASetVertexBuffers(0, 1, instances_.GetAddressOf(), &kStride, &offset);
  context_->VSSetShader(stage.placer.Get(), nullptr, 0);
  context_->VSSetConstantBuffers(0, 1, constants_.GetAddressOf());
  context_->RSSetViewports(1, &viewport);
  context_->OMSetRenderTargets(targets.size(), targets.data(), nullptr);
  context_->OMSetBlendState(stage.blend.Get(), nullptr, UINT_MAX);
  context_->PSSetShader(stage.shader.Get(), nullptr, 0);
  context_->PSSetConstantBuffers(0, 1, constants_.GetAddressOf());
  context_->PSSetShaderResources(0, sources.size(), sources.data());
  context_->DrawInstanced(kCorners, static_cast<UINT>(end - first), 0, 0);
  context_->ClearState();  // one stage's target is the next one's source
}

}  // namespace zorv::host
