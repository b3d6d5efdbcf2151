#pragma once
// The memory figures of a process as the system reports them (/proc on Linux): the totals of the
// calling process and the list of mapped address ranges of any process the caller may inspect.
// Rules: any thread; these calls allocate, so the allocator never calls them under its locks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Totals of the calling process in bytes.
struct ProcessMemoryStatus {
  uint64_t virtualBytes = 0;       // address space in use (VmSize)
  uint64_t peakVirtualBytes = 0;   // its peak (VmPeak)
  uint64_t residentBytes = 0;      // physical memory in use (VmRSS)
  uint64_t peakResidentBytes = 0;  // its peak (VmHWM)
  uint64_t dataBytes = 0;          // private data and heap (VmData)
  uint64_t swapBytes = 0;          // swapped out (VmSwap)
};

// Reads the calling process's totals; nullopt when the system does not report them.
std::optional<ProcessMemoryStatus> ReadProcessMemoryStatus();

// One mapped range of a process's address space.
struct MappedRange {
  uint64_t start = 0;
  uint64_t end = 0;  // one past the last byte
  bool readable = false, writable = false, executable = false;
  bool shared = false;  // false: private (copy on write)
  uint64_t fileOffset = 0;
  uint64_t inode = 0;   // 0 for anonymous memory
  std::string path;     // file path, or a pseudo name such as "[heap]", or empty
};

// The C run-time library's heap (where the allocator keeps its bookkeeping), in bytes.
struct RuntimeHeapFigures {
  uint64_t heapBytes = 0;       // obtained from the system, in use or not
  uint64_t allocatedBytes = 0;  // in blocks handed out
  uint64_t overheadBytes = 0;   // neither handed out nor free: bookkeeping and mapped blocks' rounding
};

// Reads the run-time heap's figures.
RuntimeHeapFigures ReadRuntimeHeapFigures();

// The id of the calling process.
int32_t CurrentProcessId();

// The mapped ranges of the process in ascending address order; nullopt when the process does not
// exist or may not be inspected.
std::optional<std::vector<MappedRange>> ReadAddressMap(int32_t processId);

// Parses one line of the address map; nullopt for a line that is not a range.
std::optional<MappedRange> ParseAddressMapLine(const std::string& line);

}  // namespace platform
