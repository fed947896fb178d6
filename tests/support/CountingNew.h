// Counts the test program's heap allocations while a test asks for it. It replaces every plain
// form of new and delete with one on malloc and free (libraries loaded into the program, such as
// the OpenGL driver, allocate and free through each of them). Under AddressSanitizer this still
// works: the sanitizer watches malloc and free underneath and only loses its check that new and
// delete are paired by kind.
//
// The replacements are definitions: include this header in exactly ONE source file of a test
// program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace vorlax::test {

inline std::atomic<bool> CountingAllocations{false};
inline std::atomic<long> AllocationCount{0};

inline void* CountedAllocation(std::size_t size) noexcept {
  if (CountingAllocations.load(std::memory_order_relaxed))
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

}  // namespace vorlax::test

// The replaced operators allocate with malloc, so freeing with free is the right pairing (the
// compiler cannot see that they belong together).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = vorlax::test::CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = vorlax::test::CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return vorlax::test::CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return vorlax::test::CountedAllocation(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
