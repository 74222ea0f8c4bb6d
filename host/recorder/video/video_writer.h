// The format of a recording, and what turns its frames into a file. A writer is used by the encoder thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zorv::host {

inline constexpr int kVideoWidth = 1280;
inline constexpr int kVideoHeight = 720;
inline constexpr int kVideoFrameRate = 30;

class IVideoWriter {
 public:
  virtual ~IVideoWriter() = default;

  virtual bool Open(const std::wstring& path, int width, int height, int frame_rate) = 0;
  // Pixels are 0xXXRRGGBB, in rows from the top down. The time is the steady clock's.
  virtual bool WriteFrame(std::span<const std::uint32_t> pixels, std::int64_t time_ns) = 0;
  // False only when an open file could not be finished.
  virtual bool Finalize() = 0;
};

}  // namespace zorv::host
