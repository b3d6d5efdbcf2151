#pragma once
// Measurements in a child process forked from the caller's state: every measurement then starts
// from the same heap and the same warm memory, whatever was measured before it in the program.
#include <cstddef>
#include <functional>
#include <type_traits>

namespace bench {

// Runs `work` in a child forked from this process, which writes `size` bytes of its result to
// `result`; false when the child could not be made, failed or wrote less.
bool RunInChild(const std::function<void(void* result)>& work, void* result, size_t size);

// The same for a result of a trivially copyable type.
template <class T>
bool RunInChild(const std::function<T()>& work, T& result) {
  static_assert(std::is_trivially_copyable_v<T>);
  return RunInChild([&work](void* out) { *static_cast<T*>(out) = work(); }, &result, sizeof(T));
}

// Keeps freed memory with the process (no trimming of the heap, blocks up to 32 MB from the heap
// rather than their own mappings), so that a measured pass reuses the pages a warm-up touched
// instead of paying for fresh ones depending on where its blocks fell.
void KeepFreedMemory();

}  // namespace bench
