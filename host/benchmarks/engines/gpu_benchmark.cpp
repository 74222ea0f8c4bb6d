/*
 * Times Direct3D 11 work in batches, compute dispatches for the first half and full-target draws
 * for the second. RunGpuBenchmark has GpuWorkload create its device, shaders and resources, then
 * hands its two batch functions to MeasureGpuBatches, which counts operations and holds no device
 * of its own. A batch is counted only once the GPU has passed an event query queued behind it, so
 * rates cover finished work. The order is fixed: compute bindings are set by Create, and the first
 * draw clears them.
 */
#include "host/benchmarks/engines/gpu_benchmark.h"

#include <windows.h>

#include <d3d11.h>
#include <d3dcompiler.h>

#include "host/benchmarks/engines/gpu_shaders.h"
#include "host/render/translation.h"
#include "platform/late_bound.h"

namespace zorv::host {
namespace {

using platform::ComPtr;

constexpr UINT kThreadGroups = 4096;
// 1,048,576 threads, 256 to a group as the shader's numthreads says. With 256 multiply-adds each,
// a dispatch comes to about 0.54 billion operations.
constexpr UINT kThreads = kThreadGroups * 256;
constexpr UINT kTargetSide = 2048;
// A multiply-add is two operations.
constexpr double kBillionsPerDispatch = 2.0 * kThreads * 256 / 1e9;
// 4,194,304 pixels, four components and 128 multiply-adds, from 64 turns of two, come to about
// 4.29 billion operations a draw.
constexpr double kBillionsPerDraw = 2.0 * kTargetSide * kTargetSide * 4 * 128 / 1e9;

// Direct3D is bound late, so that starting the program does not pay for loading it.
ComPtr<ID3DBlob> CompileShader(const char* entry, const char* target) {
  // Looked up once. A missing export stays null, and each later call fails in the same way.
  static auto* const compile = platform::FindSystemExport<decltype(D3DCompile)>(L"d3dcompiler_47.dll", "D3DCompile");
  ComPtr<ID3DBlob> code;
  if (!compile || FAILED(compile(kBenchmarkShaders.data(), kBenchmarkShaders.size(), "ZORV benchmark", nullptr, nullptr,
                                 entry, target, D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &code, nullptr))) {
    return nullptr;
  }
  return code;
}

// Create must return null before either batch is run: Dispatch and Draw use its objects unchecked.
class GpuWorkload {
 public:
  // Null when all is ready, else the English reason.
  const wchar_t* Create() {
    if (!CreateDevice()) return N_(L"A hardware Direct3D 11 GPU is unavailable on this system.");
    if (const wchar_t* failure = CreateShaders()) return failure;
    if (!CreateOutputBuffer() || !CreateRenderTarget()) {
      return N_(L"The Direct3D benchmark resources could not be allocated.");
    }
    const D3D11_QUERY_DESC event{D3D11_QUERY_EVENT, 0};
    if (FAILED(device_->CreateQuery(&event, &finished_))) return N_(L"Direct3D GPU synchronization is unavailable.");
    // Bound once for all dispatches, which bind nothing themselves.
    context_->CSSetShader(compute_shader_.Get(), nullptr, 0);
    context_->CSSetUnorderedAccessViews(0, 1, output_.GetAddressOf(), nullptr);
    return nullptr;
  }

  bool Dispatch(const std::stop_token& stop) {
    context_->Dispatch(kThreadGroups, 1, 1);
    return WaitForGpuEvent(stop);
  }

  bool Draw(const std::stop_token& stop) {
    if (!std::exchange(drawing_, true)) BindGraphics();
    // No vertex buffer: the vertex shader places the corners by their number, at (-1, -1), (3, -1)
    // and (-1, 3). That one triangle covers the whole target, so each pixel is shaded once a draw.
    context_->Draw(3, 0);
    return WaitForGpuEvent(stop);
  }

 private:
  bool CreateDevice() {
    static auto* const create =
        platform::FindSystemExport<decltype(D3D11CreateDevice)>(L"d3d11.dll", "D3D11CreateDevice");
    // The only level asked for, so an older GPU fails here rather than at the 5.0 shaders.
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    return create && SUCCEEDED(create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                      &device_, nullptr, &context_));
  }

  const wchar_t* CreateShaders() {
    const ComPtr<ID3DBlob> compute = CompileShader("BenchmarkCompute", "cs_5_0");
    // Each is compiled only if the one before succeeded, so pixel stands for all three.
    const ComPtr<ID3DBlob> vertex = compute ? CompileShader("BenchmarkVertex", "vs_5_0") : nullptr;
    const ComPtr<ID3DBlob> pixel = vertex ? CompileShader("BenchmarkPixel", "ps_5_0") : nullptr;
    if (!pixel) return N_(L"The Direct3D benchmark shaders could not be compiled.");
    if (FAILED(device_->CreateComputeShader(compute->GetBufferPointer(), compute->GetBufferSize(), nullptr,
                                            &compute_shader_)) ||
        FAILED(device_->CreateVertexShader(vertex->GetBufferPointer(), vertex->GetBufferSize(), nullptr,
                                           &vertex_shader_)) ||
        FAILED(
            device_->CreatePixelShader(pixel->GetBufferPointer(), pixel->GetBufferSize(), nullptr, &pixel_shader_))) {
      return N_(L"The Direct3D benchmark pipelines could not be created.");
    }
    return nullptr;
  }

  bool CreateOutputBuffer() {
    // One float for each thread, 4 MiB in all, as each thread writes the element of its own index.
    const D3D11_BUFFER_DESC description{.ByteWidth = kThreads * sizeof(float),
                                        .Usage = D3D11_USAGE_DEFAULT,
                                        .BindFlags = D3D11_BIND_UNORDERED_ACCESS,
                                        .MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                                        .StructureByteStride = sizeof(float)};
    D3D11_UNORDERED_ACCESS_VIEW_DESC view{.Format = DXGI_FORMAT_UNKNOWN, .ViewDimension = D3D11_UAV_DIMENSION_BUFFER};
    view.Buffer.NumElements = kThreads;
    // May go out of scope: the view holds its own reference to the buffer.
    ComPtr<ID3D11Buffer> buffer;
    return SUCCEEDED(device_->CreateBuffer(&description, nullptr, &buffer)) &&
           SUCCEEDED(device_->CreateUnorderedAccessView(buffer.Get(), &view, &output_));
  }

  bool CreateRenderTarget() {
    const D3D11_TEXTURE2D_DESC description{.Width = kTargetSide,
                                           .Height = kTargetSide,
                                           .MipLevels = 1,
                                           .ArraySize = 1,
                                           .Format = DXGI_FORMAT_B8G8R8A8_UNORM,
                                           .SampleDesc = {1, 0},
                                           .Usage = D3D11_USAGE_DEFAULT,
                                           .BindFlags = D3D11_BIND_RENDER_TARGET};
    ComPtr<ID3D11Texture2D> texture;
    // The triangle winds counter-clockwise. Culled, it would be counted without one pixel having been shaded.
    const D3D11_RASTERIZER_DESC both_faces{
        .FillMode = D3D11_FILL_SOLID, .CullMode = D3D11_CULL_NONE, .DepthClipEnable = TRUE};
    return SUCCEEDED(device_->CreateTexture2D(&description, nullptr, &texture)) &&
           SUCCEEDED(device_->CreateRenderTargetView(texture.Get(), nullptr, &target_)) &&
           SUCCEEDED(device_->CreateRasterizerState(&both_faces, &rasterizer_));
  }

  void BindGraphics() {
    // Unbinds the compute shader and its output too. It also leaves no viewport, and without one
    // nothing would be drawn.
    context_->ClearState();
    const D3D11_VIEWPORT viewport{0, 0, kTargetSide, kTargetSide, 0, 1};
    context_->RSSetViewports(1, &viewport);
    context_->RSSetState(rasterizer_.Get());
    context_->OMSetRenderTargets(1, target_.GetAddressOf(), nullptr);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context_->VSSetShader(vertex_shader_.Get(), nullptr, 0);
    context_->PSSetShader(pixel_shader_.Get(), nullptr, 0);
  }

  // Yields rather than sleeps: a batch can be far shorter than a timer tick.
  bool WaitForGpuEvent(const std::stop_token& stop) {
    // The event is queued behind the batch, so it is reached only when the batch is finished.
    context_->End(finished_.Get());
    context_->Flush();
    while (!stop.stop_requested()) {
      BOOL reached = FALSE;
      const HRESULT result = context_->GetData(finished_.Get(), &reached, sizeof reached, 0);
      if (FAILED(result)) return false;
      // S_FALSE means not yet, and is no failure to FAILED, so the loop goes on.
      if (result == S_OK && reached) return true;
      SwitchToThread();
    }
    return false;
  }

  ComPtr<ID3D11Device> device_;
  ComPtr<ID3D11DeviceContext> context_;
  ComPtr<ID3D11ComputeShader> compute_shader_;
  ComPtr<ID3D11VertexShader> vertex_shader_;
  ComPtr<ID3D11PixelShader> pixel_shader_;
  ComPtr<ID3D11UnorderedAccessView> output_;
  ComPtr<ID3D11RenderTargetView> target_;
  ComPtr<ID3D11RasterizerState> rasterizer_;
  ComPtr<ID3D11Query> finished_;
  bool drawing_ = false;
};

}  // namespace

void MeasureGpuBatches(const BenchmarkReporter& report, const std::stop_token& stop, const GpuBatches& batches,
                       Seconds phase_length) {
  double compute = 0;
  double graphics = 0;
  // rate refers to compute or graphics, both of which Report reads, so each report shows the new
  // rate beside the other half's.
  const auto measure = [&](BenchmarkPhase::Half half, const std::function<bool()>& batch, double each, double& rate) {
    BenchmarkPhase phase(half, phase_length);
    double billions = 0;
    do {
      // False stands for a stop as well as a failure; the last line of the function tells them
      // apart.
      if (stop.stop_requested() || !batch()) return false;
      // Added only after the batch is finished: 100 dispatches in 2 seconds are 53.7 billion, a
      // rate of 26.8.
      billions += each;
      rate = phase.Rate(billions);
      phase.Report(report, compute, graphics);
    } while (!phase.IsOver());
    return true;
  };

  BenchmarkProgress end;
  if (!measure(BenchmarkPhase::kFirst, batches.dispatch, kBillionsPerDispatch, compute)) {
    end = BenchmarkFailure(TranslateText(L"Direct3D compute work failed."));
  } else if (!measure(BenchmarkPhase::kSecond, batches.draw, kBillionsPerDraw, graphics)) {
    end = BenchmarkFailure(TranslateText(L"Direct3D graphics work failed."), {.valueA = compute});
  } else {
    end = BenchmarkSuccess(compute, graphics);
  }
  if (!stop.stop_requested()) report(std::move(end));
}

void RunGpuBenchmark(const BenchmarkReporter& report, const std::stop_token& stop) {
  GpuWorkload gpu;
  if (const wchar_t* failure = gpu.Create()) return report(BenchmarkFailure(TranslateText(failure)));
  // The call returns only when the run is over, so both functions may hold gpu by reference.
  MeasureGpuBatches(report, stop, {[&] { return gpu.Dispatch(stop); }, [&] { return gpu.Draw(stop); }});
}

}  // namespace zorv::host
