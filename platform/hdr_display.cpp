#include "platform/hdr_display.h"

#include <dxgi1_6.h>

#include <cmath>
#include <string_view>
#include <vector>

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

std::optional<float> SdrWhiteOfWindow(HWND window) {
  constexpr float kLevelOfReferenceWhite = 1000;
  MONITORINFOEXW monitor{};
  monitor.cbSize = sizeof monitor;
  UINT32 path_count = 0, mode_count = 0;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ||
      GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &path_count, &mode_count) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<DISPLAYCONFIG_PATH_INFO> paths(path_count);
  std::vector<DISPLAYCONFIG_MODE_INFO> modes(mode_count);
  if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &path_count, paths.data(), &mode_count, modes.data(), nullptr) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  paths.resize(path_count);
  for (const DISPLAYCONFIG_PATH_INFO& path : paths) {
    DISPLAYCONFIG_SOURCE_DEVICE_NAME source{.header = {DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME, sizeof source,
                                                       path.sourceInfo.adapterId, path.sourceInfo.id}};
    DISPLAYCONFIG_SDR_WHITE_LEVEL white{.header = {DISPLAYCONFIG_DEVICE_INFO_GET_SDR_WHITE_LEVEL, sizeof white,
                                                   path.targetInfo.adapterId, path.targetInfo.id}};
    if (DisplayConfigGetDeviceInfo(&source.header) == ERROR_SUCCESS &&
        std::wstring_view(source.viewGdiDeviceName) == monitor.szDevice &&
        DisplayConfigGetDeviceInfo(&white.header) == ERROR_SUCCESS && white.SDRWhiteLevel > 0) {
      return static_cast<float>(white.SDRWhiteLevel) / kLevelOfReferenceWhite;
    }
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
