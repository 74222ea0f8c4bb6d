/*
 * Writes a temporary file in large unbuffered transfers for one phase, then reads it back for
 * another. MeasureDisk sizes the file from the free space, prepares buffer and handle, and runs
 * DiskTest::Write before Read, because Read needs the extent that Write leaves. Both go back to
 * the front when they reach the end, so a fast drive can fill the time with a limited file. A stop
 * cancels the transfer in progress, and RunDiskBenchmark then drops whatever came back.
 */
#include "host/benchmarks/engines/disk_benchmark.h"

#include <windows.h>

#include <span>

#include "host/render/translation.h"
#include "platform/owned.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

// 8 MiB. Unbuffered transfers must be whole sectors, in size and in file offset.
constexpr DWORD kTransferSize = 8 << 20;
constexpr std::uint64_t kSmallestFile = 64 << 20;
constexpr std::uint64_t kSpaceLeftFree = 2ULL << 30;
constexpr std::uint64_t kFileWhenSpaceUnknown = 1ULL << 30;

void FreePages(void* pages) { VirtualFree(pages, 0, MEM_RELEASE); }
using OwnedPages = platform::Owned<void*, FreePages>;

std::wstring FormatErrorWithCode(const wchar_t* english) {
  // Read first, since the calls that build the text could change it.
  const DWORD error = GetLastError();
  return FormatPlaceholders(L"%1 (error %2)", {TranslateText(english), std::to_wstring(error)});
}

std::optional<std::uint64_t> FreeBytes(const std::wstring& folder) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

// Page-aligned, as unbuffered transfers must be, and filled with noise that a drive cannot compress.
OwnedPages MakeTransferBuffer() {
  OwnedPages buffer(VirtualAlloc(nullptr, kTransferSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!buffer) return buffer;
  // Must not be zero: shifts and exclusive ors would then give zeros for ever.
  std::uint64_t noise = 0x2545f4914f6cdd1d;
  for (std::uint64_t& word : std::span(static_cast<std::uint64_t*>(buffer.Get()), kTransferSize / sizeof noise)) {
    noise ^= noise << 13;
    noise ^= noise >> 7;
    noise ^= noise << 17;
    word = noise;
  }
  return buffer;
}

std::wstring TestFilePath(const std::wstring& folder) {
  return platform::JoinPath(folder, L".zorv-disk-benchmark-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                        std::to_wstring(GetTickCount64()));
}

platform::OwnedHandle CreateTestFile(const std::wstring& path) {
  // The system deletes the file when its handle closes, even if the process dies. Without
  // buffering, the system's cache stays out of the rates.
  constexpr DWORD kFlags =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_NO_BUFFERING;
  // Always a new file: the name can be guessed, and a link planted under it must not be written through.
  return platform::OwnedHandle(
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, kFlags, nullptr));
}

// Borrows the handle and the buffer from MeasureDisk, which keeps them alive for both phases.
struct DiskTest {
  // Each gives the record of its failure, or nothing.
  std::optional<BenchmarkProgress> Write() {
    BenchmarkPhase phase(BenchmarkPhase::kFirst, phaseLength);
    std::uint64_t written = 0;
    do {
      DWORD count = 0;
      // A short write is a failure too. That keeps written a multiple of the transfer size, so the
      // check below meets wrapSize exactly: a 64 MiB file rewinds after every eighth write.
      if (!WriteFile(file, buffer, kTransferSize, &count, nullptr) || count != kTransferSize) {
        return Failure(N_(L"Writing the test file failed."), 0);
      }
      written += count;
      if (written % wrapSize == 0 && !Rewind()) return Failure(N_(L"Rewinding the test file failed."), 0);
      phase.Report(report, 0, phase.Rate(static_cast<double>(written)));
    } while (!stop.stop_requested() && !phase.IsOver());
    if (stop.stop_requested()) return std::nullopt;

    // What is still in the drive's cache has not been written, so the flush counts towards the time.
    if (!FlushFileBuffers(file)) return Failure(N_(L"Flushing the test file failed."), 0);
    // How far the file really reaches: 40 MiB written with a wrap at 64 MiB leaves 40, 200 MiB
    // leaves 64.
    extent = std::min(written, wrapSize);
    writeRate = phase.Rate(static_cast<double>(written));
    report({.valueB = writeRate, .progress = 0.5});
    return std::nullopt;
  }

  std::optional<BenchmarkProgress> Read() {
    if (!Rewind()) return Failure(N_(L"Unable to rewind the test file."), 0.5);
    BenchmarkPhase phase(BenchmarkPhase::kSecond, phaseLength);
    std::uint64_t read = 0;
    std::uint64_t position = 0;
    do {
      // Beyond extent there is nothing to read.
      if (position >= extent) {
        if (!Rewind()) return Failure(N_(L"Rewinding the test file failed."), 0.75);
        position = 0;
      }
      DWORD count = 0;
      // Zero bytes without an error is the end of the file, which would otherwise loop until the
      // time is up.
      if (!ReadFile(file, buffer, kTransferSize, &count, nullptr) || count == 0) {
        return Failure(N_(L"Reading the test file failed."), 0.75);
      }
      read += count;
      position += count;
      readRate = phase.Rate(static_cast<double>(read));
      phase.Report(report, readRate, writeRate);
    } while (!stop.stop_requested() && !phase.IsOver());
    return std::nullopt;
  }

  bool Rewind() const { return SetFilePointerEx(file, {}, nullptr, FILE_BEGIN) != FALSE; }

  BenchmarkProgress Failure(const wchar_t* english, double progress) const {
    return BenchmarkFailure(FormatErrorWithCode(english), {readRate, writeRate, progress});
  }

  const BenchmarkReporter& report;
  const std::stop_token& stop;
  HANDLE file;
  void* buffer;
  Seconds phaseLength;
  std::uint64_t wrapSize;
  std::uint64_t extent = 0;
  double readRate = 0;
  double writeRate = 0;
};

// The file is gone when this returns.
BenchmarkProgress MeasureDisk(const BenchmarkReporter& report, const std::stop_token& stop, const std::wstring& folder,
                              const DiskBenchmarkLimits& limits) {
  const std::optional<std::uint64_t> wrap_size = DiskTestWrapSize(FreeBytes(folder), limits);
  if (!wrap_size) return BenchmarkFailure(TranslateText(L"Not enough free space to run the test."));
  const OwnedPages buffer = MakeTransferBuffer();
  if (!buffer) return BenchmarkFailure(TranslateText(L"Unable to allocate the transfer buffer."));
  const std::wstring path = TestFilePath(folder);
  // Declared before the stop callback, so it is destroyed after it: the callback's destructor
  // waits for a running CancelIoEx, which thus never meets a closed handle.
  const platform::OwnedHandle file = CreateTestFile(path);
  if (!file) return BenchmarkFailure(FormatErrorWithCode(N_(L"Unable to create the test file.")));

  // On a slow drive a single transfer takes seconds.
  const std::stop_callback interrupt(stop, [&] { CancelIoEx(file.Get(), nullptr); });
  DiskTest test{report, stop, file.Get(), buffer.Get(), limits.phaseLength, *wrap_size};
  std::optional<BenchmarkProgress> failure = test.Write();
  if (!failure && !stop.stop_requested()) failure = test.Read();
  // After a stop this may be a success with half its rates; the caller drops it.
  return failure.value_or(BenchmarkSuccess(test.readRate, test.writeRate));
}

}  // namespace

std::optional<std::uint64_t> DiskTestWrapSize(std::optional<std::uint64_t> free_bytes,
                                              const DiskBenchmarkLimits& limits) {
  if (free_bytes && *free_bytes < kSpaceLeftFree + kSmallestFile) return std::nullopt;
  // 3 GiB free gives 1 GiB, 100 GiB free gives the default ceiling of 32 GiB, and unknown space
  // gives 1 GiB.
  const std::uint64_t limit =
      std::min(free_bytes ? *free_bytes - kSpaceLeftFree : kFileWhenSpaceUnknown, limits.largestFile);
  // Rounded down to whole transfers, since Write looks for an exact multiple: 100 MiB becomes 96
  // MiB.
  return std::max(limit / kTransferSize * kTransferSize, kSmallestFile);
}

void RunDiskBenchmark(const BenchmarkReporter& report, const std::stop_token& stop, const std::wstring& folder,
                      const DiskBenchmarkLimits& limits) {
  BenchmarkProgress end = MeasureDisk(report, stop, folder, limits);
  if (!stop.stop_requested()) report(std::move(end));
}

}  // namespace zorv::host
