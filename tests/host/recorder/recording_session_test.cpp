#include "host/recorder/video/recording_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "tests/host/recorder/stand_in_writer.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

struct Recording {
  explicit Recording(tests::WriterLog& log)
      : session(L"video.mp4", std::make_unique<tests::StandInWriter>(log), [this] { finished.set_value(); }) {}

  bool Queue(std::uint32_t number) { return session.QueueFrame(std::vector(16, number), number * 1000); }
  bool Succeeds() {
    // Close does not wait for the end, so the callback is awaited before the result is read.
    session.Close();
    end.wait();
    return session.IsFinished() && session.Succeeded();
  }

  // Declared before the session, so the promise still exists if the callback comes while the
  // session is being destroyed.
  std::promise<void> finished;
  std::future<void> end = finished.get_future();
  RecordingSession session;
};

TEST(RecordingSession, DropsWhatASlowEncoderHasNoRoomForAndWritesAllElse) {
  tests::WriterLog log{.held = true};
  Recording recording(log);
  EXPECT_TRUE(recording.Queue(1));
  // Frame 1 must already be with the writer. Otherwise it would take one of the three waiting
  // places, and frame 4 would be dropped along with 5 and 6.
  log.WaitForFrames(1);
  for (std::uint32_t number = 2; number <= 6; ++number) EXPECT_EQ(recording.Queue(number), number <= 4);
  recording.session.Close();
  EXPECT_FALSE(recording.session.IsFinished());

  log.Release();
  EXPECT_TRUE(recording.Succeeds());
  EXPECT_FALSE(recording.Queue(7));
  EXPECT_EQ(recording.session.FirstFrameTime(), 1000);
  ASSERT_EQ(log.frames.size(), 4U);
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log.frames[i].firstPixel, i + 1);
    EXPECT_EQ(log.frames[i].timeNs, (i + 1) * 1000);
  }
}

TEST(RecordingSession, AnyFailureFailsItAndTheFileIsStillFinished) {
  tests::WriterLog logs[] = {{.opens = false}, {.failingFrame = 0}, {.finalizes = false}};
  for (tests::WriterLog& log : logs) {
    Recording recording(log);
    recording.Queue(1);
    EXPECT_FALSE(recording.Succeeds());
    // The writer is finalized once, even where opening it failed.
    EXPECT_EQ(log.finalizeCount, 1);
  }
}

TEST(RecordingSession, RemovesTheFileWhenNoFrameReachedIt) {
  const tests::TemporaryFolder folder;
  const std::wstring path = (folder / "video.mp4").wstring();
  const auto record = [&](tests::WriterLog& log, int frames) {
    std::promise<void> finished;
    RecordingSession session(path, std::make_unique<tests::StandInWriter>(log), [&] { finished.set_value(); });
    for (int number = 1; number <= frames; ++number) {
      EXPECT_TRUE(session.QueueFrame(std::vector(16U, 1U), number));
      // Waits for each frame to arrive, so that none is dropped for want of room.
      log.WaitForFrames(number);
    }
    session.Close();
    finished.get_future().wait();
    return std::pair(session.Succeeded(), session.KeepsAFile());
  };
  // failingFrame counts from 0, so 2 makes the third frame fail after two have reached the file.
  tests::WriterLog never_opens{.opens = false, .makesFile = true}, no_frame{.makesFile = true},
      stops_after_two{.makesFile = true, .failingFrame = 2}, writes_two{.makesFile = true};
  EXPECT_EQ(record(never_opens, 0), std::pair(false, false));
  EXPECT_EQ(record(no_frame, 0), std::pair(false, false));
  EXPECT_FALSE(std::filesystem::exists(path));
  // A failed session still keeps a file that has frames in it.
  EXPECT_EQ(record(stops_after_two, 3), std::pair(false, true));
  EXPECT_EQ(std::filesystem::file_size(path), 2U);
  EXPECT_EQ(record(writes_two, 2), std::pair(true, true));
}

TEST(RecordingSession, FinishesTheFileWhenItIsDestroyed) {
  tests::WriterLog log;
  {
    Recording recording(log);
    recording.Queue(1);
    recording.Queue(2);
  }
  // The destructor lets the queued frames be written and the file be finalized, without a call to
  // Close.
  EXPECT_EQ(log.frames.size(), 2U);
  EXPECT_EQ(log.finalizeCount, 1);
}

}  // namespace
}  // namespace zorv::host
