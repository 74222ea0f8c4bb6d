// Memory is written over as it is freed, so that a test that goes on reading freed memory reads something else than
// what was there: a fault that the sanitizers find natively shows here as a wrong result.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  if (!memory) return;
  std::memset(memory, 'z', _msize(memory));
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
