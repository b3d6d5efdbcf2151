#pragma once
// Fixed units and configuration of the program's allocator.
//
// The allocator was laid out for a 32-bit address space: 4096 granules of 1 MB, 64 KB pages, 256
// thread slots. Here the granules live in one reserved arena of the 64-bit address space and are
// numbered from the arena's base, so every table and limit keeps its size.
#include <cstddef>
#include <cstdint>

namespace kv {

inline constexpr uint32_t kGranuleShift = 20;
inline constexpr size_t kGranuleSize = size_t(1) << kGranuleShift;  // 1 MB
inline constexpr uint32_t kPageShift = 16;
inline constexpr size_t kPageSize = size_t(1) << kPageShift;  // 64 KB
inline constexpr uint32_t kPagesPerGranule = uint32_t(kGranuleSize / kPageSize);
inline constexpr uint32_t kMaxGranules = 4096;  // granules of the whole arena
inline constexpr int32_t kThreadSlotCount = 256;

// Requests below this size go to the calling thread's block controller.
inline constexpr size_t kSmallBlockLimit = 0x10000;
// Requests from this size on go straight to the system.
inline constexpr size_t kHugeBlockLimit = 0x80000;

// Configuration flags.
inline constexpr uint32_t kMemFlagLogFile = 0x01 | 0x10;       // the tracking tool keeps a log file
inline constexpr uint32_t kMemFlagCallStacks = 0x10000;        // tracking records carry call stacks
inline constexpr uint32_t kMemFlagTrackingActive = 0x100000;   // run-time switch; nothing sets it
inline constexpr uint32_t kMemFlagTracking = 0x1000000;        // tracking client enabled

struct MemoryConfig {
  uint32_t flags = 0;
  uint64_t baseSize = 0x18000000;  // committed at start-up (384 MB)
  uint64_t growSize = 0x1000000;   // each further region (16 MB)
  const char* defaultBlockParameter = "16";
  const char* sharedPageParameter = "16";
  // Granules the arena reserves (at most kMaxGranules); tests use small arenas to run out.
  uint32_t arenaGranules = kMaxGranules;
};

}  // namespace kv
