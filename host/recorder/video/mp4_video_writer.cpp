/*
 * Encodes 32-bit RGB frames as H.264 through a Media Foundation sink writer. Open joins COM, binds
 * and starts the library, creates the sink and begins its one stream, and WriteFrame then copies
 * each picture into a sample with a time relative to the first. Finalize closes the file and
 * undoes those steps in reverse, and Open also calls it to clean up after a failure. After
 * Finalize the same object can open another file.
 */
#include "host/recorder/video/mp4_video_writer.h"

#include <mfapi.h>

#include <optional>
#include <utility>

#include "platform/late_bound.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

using platform::ComPtr;

constexpr UINT32 kBitsPerSecond = 8'000'000;
// Media Foundation counts time in units of 100 nanoseconds.
constexpr std::int64_t kNsPerMediaUnit = 100;
constexpr std::int64_t kMediaUnitsPerSecond = 10'000'000;

// The pointer types come from the SDK's own declarations, so they match the functions' signatures
// without linking to the libraries.
struct MediaFoundation {
  decltype(MFStartup)* startup;
  decltype(MFShutdown)* shutdown;
  decltype(MFCreateAttributes)* createAttributes;
  decltype(MFCreateMediaType)* createMediaType;
  decltype(MFCreateMemoryBuffer)* createMemoryBuffer;
  decltype(MFCreateSample)* createSample;
  decltype(MFCopyImage)* copyImage;
  decltype(MFCreateSinkWriterFromURL)* createSinkWriter;
};

// Looks again at each call, so that installing the feature needs no restart. The libraries stay loaded.
std::optional<MediaFoundation> BindMediaFoundation() {
  using platform::BindExport;
  // Detach gives up ownership, so the function pointers stay valid after this function returns.
  const HMODULE base = platform::LoadSystemLibrary(L"mfplat.dll").Detach();
  const HMODULE read_write = platform::LoadSystemLibrary(L"mfreadwrite.dll").Detach();
  MediaFoundation api{};
  // The first export that cannot be bound ends the chain. The table is then discarded as a whole,
  // so callers never see one that is partly filled.
  const bool bound = BindExport(base, "MFStartup", api.startup) && BindExport(base, "MFShutdown", api.shutdown) &&
                     BindExport(base, "MFCreateAttributes", api.createAttributes) &&
                     BindExport(base, "MFCreateMediaType", api.createMediaType) &&
                     BindExport(base, "MFCreateMemoryBuffer", api.createMemoryBuffer) &&
                     BindExport(base, "MFCreateSample", api.createSample) &&
                     BindExport(base, "MFCopyImage", api.copyImage) &&
                     BindExport(read_write, "MFCreateSinkWriterFromURL", api.createSinkWriter);
  return bound ? std::optional(api) : std::nullopt;
}

// Media Foundation keeps a size or a ratio in one 64-bit value, with the first number in the upper
// half. 1920 by 1080 becomes 0x0000078000000438, and 30 frames a second is the pair 30 and 1.
constexpr UINT64 PackPair(int first, int second) {
  return static_cast<UINT64>(first) << 32 | static_cast<UINT32>(second);
}

class Mp4VideoWriter final : public IVideoWriter {
 public:
  explicit Mp4VideoWriter(SinkWriterFactory create_sink) : create_sink_(std::move(create_sink)) {}
  // A writer that is dropped while open still closes its file, but the result is lost. Call
  // Finalize directly to learn whether it succeeded.
  ~Mp4VideoWriter() override { Finalize(); }

  bool Open(const std::wstring& path, int width, int height, int frame_rate) override;
  bool WriteFrame(std::span<const std::uint32_t> pixels, std::int64_t time_ns) override;
  bool Finalize() override;

 private:
  bool StartMediaFoundation();
  ComPtr<IMFSinkWriter> CreateSink(const std::wstring& path) const;
  ComPtr<IMFMediaType> MakeVideoType(const GUID& subtype) const;
  bool BeginStream(IMFSinkWriter& sink);
  ComPtr<IMFMediaBuffer> CopyToBuffer(std::span<const std::uint32_t> pixels) const;
  LONG Stride() const { return width_ * static_cast<LONG>(sizeof(std::uint32_t)); }

  const SinkWriterFactory create_sink_;
  std::optional<platform::ComApartment> com_;
  // Set only after startup has succeeded, so that Finalize calls shutdown exactly when it is due.
  std::optional<MediaFoundation> api_;  // present while Media Foundation is started
  ComPtr<IMFSinkWriter> writer_;
  DWORD stream_ = 0;
  int width_ = 0, height_ = 0, frame_rate_ = 0;
  std::optional<std::int64_t> first_time_ns_;
};

bool Mp4VideoWriter::Open(const std::wstring& path, int width, int height, int frame_rate) {
  // An open file must be finalized before the next. The lower bound on the frame rate also
  // protects the division in WriteFrame.
  if (writer_ || width < 1 || height < 1 || frame_rate < 1) return false;
  width_ = width;
  height_ = height;
  frame_rate_ = frame_rate;
  if (StartMediaFoundation()) {
    if (ComPtr<IMFSinkWriter> sink = CreateSink(path); sink && BeginStream(*sink.Get())) writer_ = sink;
  }
  // Whichever step failed, this undoes the ones before it, so a failed Open leaves neither COM nor
  // Media Foundation in use.
  if (!writer_) Finalize();
  return writer_.Get() != nullptr;
}

bool Mp4VideoWriter::StartMediaFoundation() {
  if (!com_.emplace(COINIT_MULTITHREADED).Usable()) return false;
  const std::optional<MediaFoundation> api = BindMediaFoundation();
  if (api && SUCCEEDED(api->startup(MF_VERSION, MFSTARTUP_FULL))) api_ = api;
  return api_.has_value();
}

ComPtr<IMFSinkWriter> Mp4VideoWriter::CreateSink(const std::wstring& path) const {
  ComPtr<IMFAttributes> attributes;
  // The 2 is the initial room for attributes, one for each of the two set below.
  if (FAILED(api_->createAttributes(attributes.GetAddressOf(), 2)) ||
      FAILED(attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, TRUE)) ||
      FAILED(attributes->SetGUID(MF_TRANSCODE_CONTAINERTYPE, MFTranscodeContainerType_MPEG4))) {
    return nullptr;
  }
  ComPtr<IMFSinkWriter> sink;
  // The factory takes the place of the system function but receives the same attributes.
  const HRESULT result = create_sink_
                             ? create_sink_(path.c_str(), attributes.Get(), sink.GetAddressOf())
                             : api_->createSinkWriter(path.c_str(), nullptr, attributes.Get(), sink.GetAddressOf());
  return SUCCEEDED(result) ? sink : nullptr;
}

// Describes both ends of the stream, which differ in subtype but share size, rate and square
// pixels. Returns null if any attribute is refused.
ComPtr<IMFMediaType> Mp4VideoWriter::MakeVideoType(const GUID& subtype) const {
  ComPtr<IMFMediaType> type;
  const bool made = SUCCEEDED(api_->createMediaType(type.GetAddressOf())) &&
                    SUCCEEDED(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)) &&
                    SUCCEEDED(type->SetGUID(MF_MT_SUBTYPE, subtype)) &&
                    SUCCEEDED(type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive)) &&
                    SUCCEEDED(type->SetUINT64(MF_MT_FRAME_SIZE, PackPair(width_, height_))) &&
                    SUCCEEDED(type->SetUINT64(MF_MT_FRAME_RATE, PackPair(frame_rate_, 1))) &&
                    SUCCEEDED(type->SetUINT64(MF_MT_PIXEL_ASPECT_RATIO, PackPair(1, 1)));
  return made ? type : nullptr;
}

bool Mp4VideoWriter::BeginStream(IMFSinkWriter& sink) {
  // The output type is what goes into the file and the input type is what WriteFrame delivers; the
  // sink writer converts between them.
  const ComPtr<IMFMediaType> output = MakeVideoType(MFVideoFormat_H264);
  const ComPtr<IMFMediaType> input = MakeVideoType(MFVideoFormat_RGB32);
  // RGB is taken to lie bottom-up, unless a positive stride says that the top row comes first.
  return output && input && SUCCEEDED(output->SetUINT32(MF_MT_AVG_BITRATE, kBitsPerSecond)) &&
         SUCCEEDED(input->SetUINT32(MF_MT_DEFAULT_STRIDE, Stride())) &&
         SUCCEEDED(sink.AddStream(output.Get(), &stream_)) &&
         SUCCEEDED(sink.SetInputMediaType(stream_, input.Get(), nullptr)) && SUCCEEDED(sink.BeginWriting());
}

// The sink keeps a sample for as long as it likes, so each frame needs a buffer of its own.
ComPtr<IMFMediaBuffer> Mp4VideoWriter::CopyToBuffer(std::span<const std::uint32_t> pixels) const {
  const auto size = static_cast<DWORD>(pixels.size_bytes());
  ComPtr<IMFMediaBuffer> buffer;
  BYTE* bytes = nullptr;
  if (FAILED(api_->createMemoryBuffer(size, buffer.GetAddressOf())) || FAILED(buffer->Lock(&bytes, nullptr, nullptr))) {
    return nullptr;
  }
  // Copies height_ rows of Stride() bytes each, with no padding between rows. WriteFrame has
  // already checked that the pixels amount to exactly that.
  const HRESULT copied =
      api_->copyImage(bytes, Stride(), reinterpret_cast<const BYTE*>(pixels.data()), Stride(), Stride(), height_);
  // Unlocks before the result is looked at, so a failed copy does not leave the buffer locked.
  buffer->Unlock();
  // A new buffer reports a length of 0 until it is set, and the sample would otherwise seem to
  // hold no data.
  return SUCCEEDED(copied) && SUCCEEDED(buffer->SetCurrentLength(size)) ? buffer : nullptr;
}

// A frame carries the time at which it was taken, so the video keeps its pace when frames were dropped.
bool Mp4VideoWriter::WriteFrame(std::span<const std::uint32_t> pixels, std::int64_t time_ns) {
  // The product is taken in 64 bits, so large dimensions cannot overflow it.
  if (!writer_ || std::ssize(pixels) != std::int64_t{width_} * height_) return false;
  // The first frame sets the zero of the video's time, and keeps it even if writing that frame
  // fails.
  if (!first_time_ns_) first_time_ns_ = time_ns;
  const ComPtr<IMFMediaBuffer> buffer = CopyToBuffer(pixels);
  ComPtr<IMFSample> sample;
  // At 30 frames a second, a frame taken 33,333,333 ns after the first gets the time 333,333 and
  // the duration 10,000,000 / 30 = 333,333.
  return buffer && SUCCEEDED(api_->createSample(sample.GetAddressOf())) && SUCCEEDED(sample->AddBuffer(buffer.Get())) &&
         SUCCEEDED(sample->SetSampleTime((time_ns - *first_time_ns_) / kNsPerMediaUnit)) &&
         SUCCEEDED(sample->SetSampleDuration(kMediaUnitsPerSecond / frame_rate_)) &&
         SUCCEEDED(writer_->WriteSample(stream_, sample.Get()));
}

bool Mp4VideoWriter::Finalize() {
  // Having no writer counts as success, so a repeated call is harmless and returns true.
  const bool finished = !writer_ || SUCCEEDED(writer_->Finalize());
  // The sink must be released before Media Foundation shuts down, and COM is left last because
  // both depend on it.
  writer_.Reset();
  if (api_) api_->shutdown();
  api_.reset();
  com_.reset();
  first_time_ns_.reset();
  return finished;
}

}  // namespace

// Only binds the functions and does not start Media Foundation, so it needs no matching shutdown.
bool IsMediaFoundationInstalled() { return BindMediaFoundation().has_value(); }

std::unique_ptr<IVideoWriter> MakeMp4VideoWriter(SinkWriterFactory create_sink) {
  return std::make_unique<Mp4VideoWriter>(std::move(create_sink));
}

}  // namespace zorv::host
