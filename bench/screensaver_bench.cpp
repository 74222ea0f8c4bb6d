// The cost of building the screensaver's fullest scene.
#include <cstdlib>
#include <new>

#include "bench/goal.h"
#include "screensaver/tube_scene.h"

namespace {
// Raised by each call of the replaced operator new, from whatever part of the program, so only the
// difference between two readings has a meaning.
int allocations = 0;
}

void* operator new(std::size_t size) {
  ++allocations;
  return std::malloc(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

int main() {
  using namespace zorv;
  host::screensaver::TubeScene scene;
  // Read after the scene is constructed, so that what its constructor allocates stays out of the
  // count for the frames.
  const int before = allocations;
  const double frame_ms =
      bench::BestMilliseconds(300, [&] { bench::Keep(scene.BuildTubeScene(0.016, 7680, 2160, {100, 100, 100, 100})); });
  const int made = allocations - before;
  bench::ReportAtMost("screensaver: building the fullest scene", frame_ms, 2, "ms");
  bench::ReportAtMost("screensaver: allocations in 300 frames", made, 0, "");
}
