#pragma once
// test::HeapBytesInUse: the bytes the process's heap has handed out and not taken back, for tests
// that bound what an operation keeps. Under the address sanitizer its allocator's own count, else
// the C library's.
#include <cstddef>

namespace test {

size_t HeapBytesInUse();

}  // namespace test
