#pragma once
// A walk over the whole address space of a process that describes every allocation region in one
// line, from address 0 upward (the console's "process_var" report).
// Rules: any thread; allocates, so never call it from inside the allocator.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Memory/ProcessMemory.h"

namespace kv {

// Receives one line (no line end).
using AddressSpaceLineCallback = std::function<void(std::u16string_view line)>;

// Hands one line per region of the process to the callback. False when the process's address map
// cannot be read, else true.
bool mmWalkAddressSpace(int32_t processId, const AddressSpaceLineCallback& callback);

// The name the game's later subsystems use for the walk.
inline bool mmEnumProcessRegions(int32_t processId, const AddressSpaceLineCallback& callback) {
  return mmWalkAddressSpace(processId, callback);
}

// The lines for an address map as the walk writes them (the walk's formatting, for tests).
std::vector<std::u16string> DescribeAddressSpace(const std::vector<platform::MappedRange>& ranges);

}  // namespace kv
