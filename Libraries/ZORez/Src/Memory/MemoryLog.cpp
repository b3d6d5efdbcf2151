/*
 * Formats an allocator record on the stack and passes it to the installed sink, else to the
 * framework log, else to stderr.
 */
#include "zorez/Memory/MemoryLog.h"

#include <cstdarg>
#include <cstdio>

#include "zorez/Log/kvLog.h"

namespace kv {
namespace {

std::atomic<MemoryLogSink> g_sink{nullptr};

}  // namespace

// A depth, not a flag, so the end of a nested scope leaves the outer one active.
constinit thread_local int CalloutScope::t_depth = 0;

CalloutScope::CalloutScope() { ++t_depth; }
CalloutScope::~CalloutScope() { --t_depth; }

void SetMemoryLogSink(MemoryLogSink sink) { g_sink.store(sink, std::memory_order_release); }

void MemoryLog(const char* format, ...) {
  // Records longer than 511 characters are cut.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Must open before the sink or the log runs, as either may allocate.
  CalloutScope callout;
  if (MemoryLogSink sink = g_sink.load(std::memory_order_acquire)) {
    sink(line);
  } else if (kvLog* log = kvLog::Get()) {
    log->WriteText(kLogError, kLogChannelFile, u"ERROR: ", kvString::FromUtf8(line));
  } else {
    std::fprintf(stderr, "%s\n", line);  // the log has already ended at process exit
  }
}

}  // namespace kv
