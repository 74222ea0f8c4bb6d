// Lets the graphics device compose the page canvas whenever there is one: gets it off the start-up path, follows the
// display in and out of HDR, and tries again later when it is lost. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "host/render/directx_renderer.h"
#include "host/shell/animator.h"
#include "host/shell/latest_result.h"
#include "host/shell/page_canvas.h"

namespace zorv::host {

class GpuCanvas final : public ICanvasComposer {
 public:
  // Runs on a thread of its own, which shutdown does not wait for.
  using MakeRenderer = std::function<std::unique_ptr<IFrameRenderer>()>;

  // Tells the animator whether frames can be composed.
  GpuCanvas(MessageRouter& messages, SettingsStore& settings, PageCanvas& canvas, Animator& animator,
            MakeRenderer make_renderer = WindowsDirectXRenderer::Create);

  bool IsGpuPathReady() const { return renderer_ != nullptr; }

  bool ComposeFrame(DibSurface& back_buffer, HRGN dirty, bool gdi_only, const std::function<void()>& paint) override;
  void Withdraw() override;
  bool IsComposing() const override { return IsGpuPathReady(); }

 private:
  void ReplaceRenderer(std::unique_ptr<IFrameRenderer> renderer);
  void RequestRenderer();
  void TakeRenderer();
  void RetryLater();
  void FollowDisplay();
  void Record(HDC dc, HRGN dirty, bool gdi_only, const std::function<void()>& paint);

  MessageRouter& messages_;
  const SettingsStore& settings_;
  PageCanvas& canvas_;
  Animator& animator_;
  const MakeRenderer make_renderer_;
  const std::shared_ptr<Handoff<std::unique_ptr<IFrameRenderer>>> made_;
  std::promise<void> renderer_gone_;  // its thread stays until this is replaced or destroyed
  std::unique_ptr<IFrameRenderer> renderer_;
  GpuRecording recording_;
  bool requested_ = false;  // a renderer is on its way, or the timer for one runs
  UINT delay_ms_;
  ULONGLONG ready_since_ = 0;
  SIZE presented_size_{};  // empty while the device has no picture to build on
  HMONITOR monitor_ = nullptr;
  std::optional<HdrLevels> hdr_;
};

}  // namespace zorv::host
