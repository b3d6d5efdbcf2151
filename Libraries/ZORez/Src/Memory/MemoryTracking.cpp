/*
 * Turns allocations and releases into fixed-size byte records, appends them to a file and prints
 * the blocks still live at process exit. The tracker encodes each event and sends it to its sink,
 * which decodes the same bytes to keep a table of live blocks. Answers come back through a queue:
 * double frees enter it as they happen, leaks only after the report command, closed by an end
 * reply. No lock is taken here, so callers must serialize their calls.
 */
#include "zorez/Memory/MemoryTracking.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "zorez/Memory/MemoryConfig.h"
#include "zorez/Memory/MemoryManager.h"
#include "platform/System/Clock.h"

namespace kv {
namespace {

// Lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}
uint64_t Get64(const uint8_t* in) { return uint64_t(Get32(in)) | uint64_t(Get32(in + 4)) << 32; }

// Not owned. Detach clears it, so the exit handler never reaches a destroyed manager.
MemoryManager* g_trackedManager = nullptr;

void WriteToStandardError(const char* text) { std::fputs(text, stderr); }

void ReportLeaksAtExit() {
  if (g_trackedManager && g_trackedManager->Tracker()) g_trackedManager->Tracker()->ReportLeaks(&WriteToStandardError);
}

}  // namespace

void EncodeTrackingRecord(const TrackingRecord& record, uint8_t (&out)[kTrackingRecordSize]) {
  // No field below covers bytes 25 to 27; clearing first keeps stack garbage out of the file.
  std::memset(out, 0, sizeof out);
  Put32(out + 0, record.kind);
  Put32(out + 4, record.sequence);
  Put32(out + 8, record.size);
  Put32(out + 12, uint32_t(record.address));
  Put32(out + 16, record.tick);
  Put32(out + 20, uint32_t(record.slot));
  out[24] = record.tag;
  Put32(out + 28, 0);  // call stack
  // The full address, low half first, is what the sink reads back as its key; offset 12 holds just
  // the low half.
  Put32(out + 32, uint32_t(record.address));
  Put32(out + 36, uint32_t(record.address >> 32));
}

// ---- FileTrackingSink ----

FileTrackingSink::FileTrackingSink(const char* path) { m_file = std::fopen(path, "wb"); }

FileTrackingSink::~FileTrackingSink() {
  if (m_file) std::fclose(static_cast<FILE*>(m_file));
}

bool FileTrackingSink::Send(const uint8_t* message, size_t size) {
  if (!m_file || !message) return false;
  FILE* file = static_cast<FILE*>(m_file);
  // Flushing per message hands each record to the system, so a later crash of the process doesn't
  // lose it. A failed write leaves the live table unchanged.
  if (std::fwrite(message, 1, size, file) != size || std::fflush(file) != 0) return false;
  try {
    if (size == kTrackingRecordSize) {
      const uint32_t kind = Get32(message);
      const uint64_t address = Get64(message + 32);
      if (kind == kTrackingAllocKind) {
        // A reused address replaces its earlier entry.
        m_live[address] = Live{Get32(message + 4), Get32(message + 8)};
      } else if (kind == kTrackingFreeKind && m_live.erase(address) == 0) {
        m_replies.emplace(m_replyOrder++, TrackingReply{kTrackingReplyDoubleFree, 0, 0, address});
      }
    } else if (size == 4 && Get32(message) == kTrackingLeakReportCommand) {
      for (const auto& [address, live] : m_live) {
        m_replies.emplace(m_replyOrder++, TrackingReply{kTrackingReplyLeak, live.sequence, live.size, address});
      }
      m_replies.emplace(m_replyOrder++, TrackingReply{kTrackingReplyEnd, 0, 0, 0});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The map serves as a queue: keys only grow, so the first entry is the oldest reply.
bool FileTrackingSink::Receive(TrackingReply& reply) {
  if (m_replies.empty()) return false;
  reply = m_replies.begin()->second;
  m_replies.erase(m_replies.begin());
  return true;
}

// ---- MemoryTracker ----

MemoryTracker* MemoryTracker::Start(MemoryManager& manager) {
  auto* sink = new (std::nothrow) FileTrackingSink("mm_track.bin");
  if (!sink) return nullptr;
  auto* tracker = new (std::nothrow) MemoryTracker(sink, manager.Flags());
  if (!tracker) {
    delete sink;
    return nullptr;
  }
  // The first manager keeps the exit report; one started while it is set records without it.
  if (!g_trackedManager) {
    g_trackedManager = &manager;
    std::atexit(&ReportLeaksAtExit);
  }
  return tracker;
}

void MemoryTracker::Detach(const MemoryManager& manager) {
  if (g_trackedManager == &manager) g_trackedManager = nullptr;
}

MemoryTracker::MemoryTracker(MemoryTrackingSink* sink, uint32_t flags) : m_sink(sink), m_flags(flags) {}

MemoryTracker::~MemoryTracker() { delete m_sink; }

void MemoryTracker::RecordAlloc(const void* address, size_t size, int32_t slot, uint8_t tag) {
  TrackingRecord record;
  record.kind = kTrackingAllocKind;
  record.sequence = m_sequence;
  // Clamped, not truncated: 5 GB is recorded as 4294967295, where a plain cast would give
  // 1073741824.
  record.size = size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
  record.address = reinterpret_cast<uintptr_t>(address);
  record.tick = uint32_t(platform::Milliseconds());
  record.slot = slot;
  record.tag = tag;
  uint8_t bytes[kTrackingRecordSize];
  EncodeTrackingRecord(record, bytes);
  // The number advances only when the sink accepts the record; after a refusal the next allocation
  // uses it again.
  if (m_sink->Send(bytes, sizeof bytes)) ++m_sequence;
}

void MemoryTracker::RecordFree(const void* address, int32_t slot, uint8_t tag) {
  TrackingRecord record;
  record.kind = kTrackingFreeKind;
  record.address = reinterpret_cast<uintptr_t>(address);
  record.tick = uint32_t(platform::Milliseconds());
  record.slot = slot;
  record.tag = tag;
  uint8_t bytes[kTrackingRecordSize];
  EncodeTrackingRecord(record, bytes);
  m_sink->Send(bytes, sizeof bytes);
}

// Returns the number of leaks, or 0 when the sink refuses the command. Double frees queued earlier
// print first and aren't counted: one of them plus leaks of 16 and 32 bytes returns 2 and reports
// 48 bytes.
uint32_t MemoryTracker::ReportLeaks(void (*write)(const char* text)) {
  write("\n---------- Memory Leak Detection ------------------\n");
  uint8_t command[4];
  Put32(command, kTrackingLeakReportCommand);
  if (!m_sink->Send(command, sizeof command)) return 0;
  uint32_t leaks = 0;
  uint64_t bytes = 0;
  char line[128];
  TrackingReply reply;
  while (m_sink->Receive(reply)) {
    if (reply.flags == kTrackingReplyEnd) break;
    if (reply.flags == kTrackingReplyLeak) {
      std::snprintf(line, sizeof line, "[MEMORY LEAK # %u] at 0x%.8" PRIX64 " of %u bytes.\n", reply.leakNumber,
                    reply.address, reply.size);
      ++leaks;
      bytes += reply.size;
    } else if (reply.flags == kTrackingReplyDoubleFree) {
      std::snprintf(line, sizeof line, "[WARNING] Double free memory at 0x%.8" PRIX64 " !\n", reply.address);
    } else {
      // Skips the write below, which would otherwise repeat the previous text in line.
      continue;
    }
    write(line);
    if (m_flags & kMemFlagCallStacks) write("CallStack:\n");
    write("\n");
  }
  std::snprintf(line, sizeof line, "Detected %u memory leaks (%llu bytes).\n", leaks, static_cast<unsigned long long>(bytes));
  write(line);
  write("---------------------------------------------------\n");
  return leaks;
}

}  // namespace kv
