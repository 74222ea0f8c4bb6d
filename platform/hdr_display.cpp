#include "platform/hdr_display.h"

#include <dxgi1_6.h>

#include <cmath>

#include "platform/owned.h"

namespace zorv::platform {

std::optional<float> HdrPeakOfWindow(IDXGIAdapter& adapter, HWND window) {
  const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  ComPtr<IDXGIOutput> output;
  for (UINT index = 0; SUCCEEDED(adapter.EnumOutputs(index, output.ReleaseAndGetAddressOf())); ++index) {
    ComPtr<IDXGIOutput6> described;
    DXGI_OUTPUT_DESC1 display;
    if (FAILED(output.As(&described)) || FAILED(described->GetDesc1(&display)) || display.Monitor != monitor) continue;
    const bool hdr = display.ColorSpace == DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020 &&
                     std::isfinite(display.MaxLuminance) && display.MaxLuminance > kReferenceWhiteNits;
    return hdr ? std::optional(display.MaxLuminance / kReferenceWhiteNits) : std::nullopt;
  }
  return std::nullopt;
}

bool PresentInLinearLight(IDXGISwapChain& swap_chain) {
  constexpr DXGI_COLOR_SPACE_TYPE kLinear = DXGI_COLOR_SPACE_RGB_FULL_G10_NONE_P709;
  ComPtr<IDXGISwapChain3> chain;
  UINT support = 0;
  return SUCCEEDED(swap_chain.QueryInterface(IID_PPV_ARGS(&chain))) &&
         SUCCEEDED(chain->CheckColorSpaceSupport(kLinear, &support)) &&
         (support & DXGI_SWAP_CHAIN_COLOR_SPACE_SUPPORT_FLAG_PRESENT) && SUCCEEDED(chain->SetColorSpace1(kLinear));
}

}  // namespace zorv::platform
