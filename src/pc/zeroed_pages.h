#pragma once
// Zeroed memory as the host hands it out in whole pages: only the pages the program touches take
// host memory, and nothing is cleared by hand. A machine's 1 MiB is made this way, so a short
// run (a fuzzer's input) pays for the few pages it uses, not for clearing them all (an allocator
// that checks memory, such as AddressSanitizer's, clears what calloc hands out).

#include <cstddef>
#include <memory>

namespace pc {

struct ZeroedPagesFree {
  size_t bytes = 0;
  void operator()(void* p) const;
};

template <typename T>
using ZeroedPages = std::unique_ptr<T[], ZeroedPagesFree>;

// bytes of zeroed memory; std::bad_alloc when the host has none.
void* AllocateZeroedPages(size_t bytes);

template <typename T>
ZeroedPages<T> MakeZeroedPages(size_t count) {
  const size_t bytes = count * sizeof(T);
  return ZeroedPages<T>(static_cast<T*>(AllocateZeroedPages(bytes)), ZeroedPagesFree{bytes});
}

}  // namespace pc
