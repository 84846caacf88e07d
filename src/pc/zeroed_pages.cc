/*
 * Takes whole zeroed pages from the system through mmap where the macro below is defined, and from
 * calloc elsewhere; the deleter tests the same macro, so each block goes back through the matching
 * call.
 */
#include "pc/zeroed_pages.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define DORALU_ANONYMOUS_PAGES 1
#endif

namespace pc {

void* AllocateZeroedPages(size_t bytes) {
#ifdef DORALU_ANONYMOUS_PAGES
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#else
  void* p = std::calloc(bytes, 1);
  if (p == nullptr) throw std::bad_alloc();
#endif
  return p;
}

void ZeroedPagesFree::operator()(void* p) const {
  if (p == nullptr) return;
#ifdef DORALU_ANONYMOUS_PAGES
  ::munmap(p, bytes);
#else
  std::free(p);
#endif
}

}  // namespace pc
