#pragma once
// The optional tracking client: every allocation and release becomes a 152-byte record for a
// memory-tracking tool, and at process exit the tool's leak report is printed. It runs only when
// the configuration's tracking flag is set (it is not in this program's configuration).
// The tool is our own in-process sink that appends the records to a local file and keeps the
// live blocks, so it can answer the leak report; no helper program is ever started.
// Rules: records are written under the manager lock; everything here lives on the C heap.
#include <cstddef>
#include <cstdint>
#include <map>

#include "zorez/Memory/MallocAllocated.h"

namespace kv {

class MemoryManager;

inline constexpr size_t kTrackingRecordSize = 152;
inline constexpr uint32_t kTrackingAllocKind = 0x1000001;
inline constexpr uint32_t kTrackingFreeKind = 0x1000002;
inline constexpr uint32_t kTrackingLeakReportCommand = 0x8000001;
// Reply flags.
inline constexpr uint32_t kTrackingReplyEnd = 0x8000000 | 0x1;
inline constexpr uint32_t kTrackingReplyLeak = 0x1000000 | 0x1;
inline constexpr uint32_t kTrackingReplyDoubleFree = 0x4000000 | 0x2;

struct TrackingRecord {
  uint32_t kind = 0;
  uint32_t sequence = 0;
  uint32_t size = 0;
  uint64_t address = 0;
  uint32_t tick = 0;
  int32_t slot = 0;
  uint8_t tag = 0;
};

// Little-endian record: kind, sequence, size, the address's low 32 bits, tick, slot, tag, three
// reserved bytes, call-stack field 0; the full 64-bit address follows at offset 32 (reserved).
void EncodeTrackingRecord(const TrackingRecord& record, uint8_t (&out)[kTrackingRecordSize]);

// A reply of the tool: flags, leak number, size, address.
struct TrackingReply {
  uint32_t flags = 0;
  uint32_t leakNumber = 0;
  uint32_t size = 0;
  uint64_t address = 0;
};

// The tool's end of the connection.
class MemoryTrackingSink : public MallocAllocated {
 public:
  virtual ~MemoryTrackingSink() = default;
  // Delivers one message (a record, or the 4-byte leak-report command); false on failure.
  virtual bool Send(const uint8_t* message, size_t size) = 0;
  // Takes the next reply; false when none waits.
  virtual bool Receive(TrackingReply& reply) = 0;
};

// Our own tool: appends every message to a file and answers the leak report from the blocks it
// saw allocated and not released.
class FileTrackingSink final : public MemoryTrackingSink {
 public:
  // Opens (empties) the file; Send fails when it could not be opened.
  explicit FileTrackingSink(const char* path);
  ~FileTrackingSink() override;
  bool Send(const uint8_t* message, size_t size) override;
  bool Receive(TrackingReply& reply) override;

 private:
  struct Live {
    uint32_t sequence;
    uint32_t size;
  };
  using LiveMap = std::map<uint64_t, Live, std::less<uint64_t>, MallocAllocator<std::pair<const uint64_t, Live>>>;
  using ReplyMap = std::multimap<uint32_t, TrackingReply, std::less<uint32_t>, MallocAllocator<std::pair<const uint32_t, TrackingReply>>>;

  void* m_file = nullptr;  // FILE*
  LiveMap m_live;
  ReplyMap m_replies;  // queued replies in order
  uint32_t m_replyOrder = 0;
};

class MemoryTracker : public MallocAllocated {
 public:
  // Starts the client for the manager's configuration: our file sink ("mm_track.bin") and the
  // leak report at process exit. Null when the sink cannot be made.
  static MemoryTracker* Start(MemoryManager& manager);

  // Stops the exit-time leak report of the manager (a manager that ends before the process).
  static void Detach(const MemoryManager& manager);

  // Takes ownership of the sink.
  MemoryTracker(MemoryTrackingSink* sink, uint32_t flags);
  ~MemoryTracker();

  void RecordAlloc(const void* address, size_t size, int32_t slot, uint8_t tag);
  void RecordFree(const void* address, int32_t slot, uint8_t tag);
  // Asks the tool for its leak report and writes the report's lines (each with its line end) to
  // the writer. Returns the number of leaks.
  uint32_t ReportLeaks(void (*write)(const char* text));

  uint32_t NextSequence() const { return m_sequence; }

 private:
  MemoryTrackingSink* m_sink;
  uint32_t m_flags;
  uint32_t m_sequence = 0;
};

}  // namespace kv
