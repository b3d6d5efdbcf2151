#pragma once
// Thread services the framework needs beyond std::thread: stable small ids, names for debuggers,
// processor affinity and the processor count.
#include <cstdint>
#include <string_view>

namespace platform {

// The operating system's id of the calling thread (stable for the thread's life).
uint64_t CurrentThreadId();

// Names the calling thread (shown by debuggers; cut to 15 bytes).
void SetCurrentThreadName(std::string_view name);

// Number of processors the process may run on (at least 1).
uint32_t ProcessorCount();

// Binds the calling thread to the processors whose bits are set; bits beyond the processor count
// are ignored. A mask with no usable bit leaves the affinity unchanged and returns false.
bool SetCurrentThreadAffinity(uint64_t mask);

}  // namespace platform
