// The flight recorder's files and samples, and the video recorder's queue.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>

#include "bench/goal.h"
#include "host/recorder/trace/trace_capture.h"
#include "host/recorder/trace/trace_file.h"
#include "host/recorder/trace/trace_recording.h"
#include "host/recorder/video/recording_session.h"
#include "tests/support/full_machine.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace zorv;
using namespace zorv::host;

// Smaller allocations are not counted, so the bookkeeping of threads and queues does not hide what
// matters: a block of 65,536 bytes or more.
constexpr std::size_t kBufferBytes = 64 << 10;
// Atomic, because operator new runs on whichever thread allocates.
std::atomic<int> buffers_allocated = 0;

// As many samples as a file may have, and as many values.
FlightRecorderTrace LargestTrace() {
  constexpr std::size_t kCores = 22;
  FlightRecorderTrace trace{.header = {.performanceCoreCount = kCores}};
  for (std::size_t i = 0; i < kMaxTraceSamples; ++i) {
    // Spreads the values over 0 to 99.99 without any randomness, so each run writes the same
    // trace. Sample 1 of series 2 gives (31 + 34) % 9973 = 65, and so 0.65.
    const auto value = [&](std::size_t series) { return static_cast<double>((i * 31 + series * 17) % 9973) / 99.73; };
    // The reference holds only until the next emplace_back, which comes after the core values have
    // been added.
    TraceSample& sample = trace.samples.emplace_back(TraceSample{.t = static_cast<double>(i) * 0.5003,
                                                                 .gpu = value(0),
                                                                 .npu = value(1),
                                                                 .memory = value(2),
                                                                 .thermalHotspot = value(3)});
    for (std::size_t core = 0; core < kCores; ++core) sample.performanceCores.emplace_back(value(core));
  }
  return trace;
}

void MeasureFiles() {
  const tests::TemporaryFolder folder;
  const FlightRecorderTrace trace = LargestTrace();
  // Kept outside the lambda, because the reading below loads the file that the last write left.
  std::wstring path;
  const double write_ms = bench::BestMilliseconds(3, [&] {
    path = DefaultTraceFileName(folder.Path(), L"");
    // A true result means failure here. Aborting keeps a write that failed early from passing as a
    // fast one.
    if (SaveTrace(trace, path)) std::abort();
  });
  const double read_ms = bench::BestMilliseconds(3, [&] {
    if (!LoadTrace(path).trace) std::abort();
  });
  bench::ReportAtMost("Writing the largest trace", write_ms, 500, "ms");
  bench::ReportAtMost("Reading and checking the largest trace", read_ms, 500, "ms");
}

void MeasureCapture() {
  const auto snapshot = tests::MakeFullMachineSnapshot({.logicalProcessorCount = 256});
  LiveRing ring;
  TraceRecording recording;
  if (recording.Start(BuildTraceHeader(*snapshot), "")) std::abort();
  const double ms = bench::BestMilliseconds(200, [&] {
    // Each run moves the snapshot on by the same second that the ring is given as its interval, so
    // the samples stay evenly spaced and no time repeats.
    snapshot->steadyTimeNs += core::kNsPerSecond;
    ring.Append(*snapshot, core::kNsPerSecond);
    recording.Append(*snapshot);
  });
  bench::ReportAtMost("Capturing a sample of 256 processors, for ring and recording", ms, 0.5, "ms");
}

// Accepts each frame and drops it, so that neither encoding nor the disk affects the queue.
struct DiscardingWriter final : IVideoWriter {
  bool Open(const std::wstring&, int, int, int) override { return true; }
  bool WriteFrame(std::span<const std::uint32_t>, std::int64_t) override { return true; }
  bool Finalize() override { return true; }
};

void MeasureFrames() {
  constexpr int kFrames = 60;
  const std::vector<std::uint32_t> pixels(std::size_t{kVideoWidth} * kVideoHeight);
  RecordingSession session(L"", std::make_unique<DiscardingWriter>(), [] {});
  const auto record = [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      session.QueueFrame(pixels, frame);
      // Waits about one frame period, in whole milliseconds: a rate of 30 would give 33. Queued in
      // one burst, the frames would pile up and could need more buffers than a steady recording
      // does.
      std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kVideoFrameRate));
    }
  };
  record();
  // The first round may allocate the buffers that the session goes on to reuse. Only the second
  // round counts, and its goal is zero.
  buffers_allocated = 0;
  record();
  bench::ReportAtMost("Buffers allocated to queue 60 steady video frames", buffers_allocated, 0, "");
}

}  // namespace

// Replaces the allocator of the whole program, which is why it stands outside the namespace. The
// standard array form calls it too, so arrays are counted as well.
void* operator new(std::size_t size) {
  if (size >= kBufferBytes) ++buffers_allocated;
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int main() {
  MeasureFiles();
  MeasureCapture();
  MeasureFrames();
}
