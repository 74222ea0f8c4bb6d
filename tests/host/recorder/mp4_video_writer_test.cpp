// The real writer over the system's buffers and media types, into a sink that keeps what it is given.
#include "host/recorder/video/mp4_video_writer.h"

#include <gtest/gtest.h>
#include <mfapi.h>

#include <vector>

#include "platform/owned.h"

namespace zorv::host {
namespace {

using platform::ComPtr;

// Takes the place of the system's sink writer and keeps the media types and samples for the test
// to read. References are counted but never delete the object, which lives on the test's stack and
// must outlive the writer.
struct KeepingSink final : IMFSinkWriter {
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  STDMETHODIMP AddStream(IMFMediaType* type, DWORD* index) override {
    output = type;
    *index = 0;
    return S_OK;
  }
  STDMETHODIMP SetInputMediaType(DWORD, IMFMediaType* type, IMFAttributes*) override {
    input = type;
    return S_OK;
  }
  STDMETHODIMP BeginWriting() override { return beginResult; }
  STDMETHODIMP WriteSample(DWORD, IMFSample* sample) override {
    samples.emplace_back(sample);
    return S_OK;
  }
  STDMETHODIMP Finalize() override { return finalizeResult; }
  STDMETHODIMP SendStreamTick(DWORD, LONGLONG) override { return E_NOTIMPL; }
  STDMETHODIMP PlaceMarker(DWORD, void*) override { return E_NOTIMPL; }
  STDMETHODIMP NotifyEndOfSegment(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Flush(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetServiceForStream(DWORD, REFGUID, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetStatistics(DWORD, MF_SINK_WRITER_STATISTICS*) override { return E_NOTIMPL; }

  std::unique_ptr<IVideoWriter> MakeWriter() {
    return MakeMp4VideoWriter([this](const wchar_t*, IMFAttributes*, IMFSinkWriter** sink) {
      // The writer receives a reference of its own, which it has to release, as with a sink that
      // the system creates.
      AddRef();
      *sink = this;
      return S_OK;
    });
  }

  ULONG references = 0;
  // Set by a test to make either step fail.
  HRESULT beginResult = S_OK, finalizeResult = S_OK;
  ComPtr<IMFMediaType> input, output;
  std::vector<ComPtr<IMFSample>> samples;
};

// Copies out the sample's first buffer. Lock gives the length of the filled part in bytes, so 24
// bytes become 6 pixels. A failure gives an empty vector.
std::vector<std::uint32_t> PixelsOf(IMFSample& sample) {
  ComPtr<IMFMediaBuffer> buffer;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  if (FAILED(sample.GetBufferByIndex(0, buffer.GetAddressOf())) || FAILED(buffer->Lock(&bytes, nullptr, &length))) {
    return {};
  }
  std::vector<std::uint32_t> pixels(length / sizeof(std::uint32_t));
  std::memcpy(pixels.data(), bytes, length);
  buffer->Unlock();
  return pixels;
}

TEST(Mp4VideoWriter, HandsOverTopDownFramesAtTheirOwnTimes) {
  KeepingSink sink;
  const auto writer = sink.MakeWriter();
  const std::vector<std::uint32_t> pixels = {1, 2, 3, 4, 5, 6};
  // Refused, since nothing is open yet.
  EXPECT_FALSE(writer->WriteFrame(pixels, 0));
  ASSERT_TRUE(writer->Open(L"a.mp4", 3, 2, 30));
  // Times count from the first frame, so this one, at 5 s, is the zero point.
  EXPECT_TRUE(writer->WriteFrame(pixels, 5'000'000'000));
  EXPECT_TRUE(writer->WriteFrame(pixels, 5'250'000'000));
  // Five pixels are too few for a frame of 3 by 2, and no third sample may reach the sink.
  EXPECT_FALSE(writer->WriteFrame(std::span(pixels).first(5), 6'000'000'000));

  UINT32 stride = 0;
  UINT64 size = 0;
  GUID format{};
  sink.input->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride);
  sink.output->GetUINT64(MF_MT_FRAME_SIZE, &size);
  sink.output->GetGUID(MF_MT_SUBTYPE, &format);
  // Three pixels of 4 bytes. A positive stride tells Media Foundation that the top row comes
  // first.
  EXPECT_EQ(stride, 12U);
  // The width is packed into the upper 32 bits and the height into the lower.
  EXPECT_EQ(size, 0x3'00000002U);
  EXPECT_TRUE(format == MFVideoFormat_H264);

  ASSERT_EQ(sink.samples.size(), 2U);
  LONGLONG time = 0, duration = 0;
  sink.samples[1]->GetSampleTime(&time);
  sink.samples[1]->GetSampleDuration(&duration);
  // The second frame comes 250,000,000 ns after the first, counted here in units of 100 ns.
  EXPECT_EQ(time, 2'500'000);
  // A second has 10,000,000 units, divided by 30 frames and rounded down.
  EXPECT_EQ(duration, 333'333);
  EXPECT_EQ(PixelsOf(*sink.samples[1].Get()), pixels);
  EXPECT_TRUE(writer->Finalize());
}

TEST(Mp4VideoWriter, PassesTheSinksFailuresOnAndLetsGoOfIt) {
  KeepingSink sink;
  const auto writer = sink.MakeWriter();
  sink.beginResult = E_FAIL;
  EXPECT_FALSE(writer->Open(L"a.mp4", 2, 2, 30));
  sink.beginResult = S_OK;
  sink.finalizeResult = E_FAIL;
  // The same writer can be opened again after a failed attempt.
  EXPECT_TRUE(writer->Open(L"a.mp4", 2, 2, 30));
  EXPECT_FALSE(writer->Finalize());
  // The writer still exists here, so it must have let go of the sink without waiting for its
  // destructor.
  EXPECT_EQ(sink.references, 0U);
}

}  // namespace
}  // namespace zorv::host
