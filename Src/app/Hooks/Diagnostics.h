#pragma once
// Diagnostics of the application: the console commands "meminfo" (the allocator's statistics) and
// "process_var" (the process's address-space regions), registered by the program before its
// services are created, and the timing table of timed code scopes.
// Rules: the commands run on the main thread (the console's); the timing table on any thread.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "zorez/Console/kvConsole.h"

namespace app {

// Registers "meminfo" and "process_var" with the console (a name already taken stays as it is).
void RegisterDiagnosticCommands();

// "meminfo [logging_interval_in_sec]": with an active display dispatcher, a memory report command
// for it with the interval; otherwise one allocator report at once. True.
bool MemInfoCommand(const kv::kvConsoleArgs& arguments);
// The allocator's statistics, line by line (empty lines skipped): each line to the log file, and
// before that to the console unless it is a "[Region#" line.
void WriteAllocatorReport();
// "Process heaps (%d):" and one "heap[%d]: type=%s heap_size=%d alloc_size=%d overhead_size=%d"
// line per heap (here the one "crt" heap) to the log file.
void WriteHeapReport();
// "process_var": one line per region of the process's address space, to the console and the log
// file. True.
bool ProcessVarCommand(const kv::kvConsoleArgs& arguments);

}  // namespace app

// The timing table: the time spent in timed scopes and how often each ran, by id.
class _DbgTimeClerk {
 public:
  struct Record {
    uint64_t totalTicks = 0;
    int32_t count = 0;
  };

  // Adds one run of `ticks` to the id's record, creating it when missing.
  static void Add(const std::string& id, uint64_t ticks);
  // Writes the table to the log (nothing when it is empty), totals in units of a hundredth of the
  // smallest total; with `reset` the table is emptied afterwards.
  static void DumpInfo(bool reset);

  // Times the scope it lives in under the id.
  class Scope {
   public:
    explicit Scope(std::string id) : m_id(std::move(id)), m_start(std::chrono::steady_clock::now()) {}
    ~Scope() {
      Add(m_id, static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now() - m_start)
                                          .count()));
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::string m_id;
    std::chrono::steady_clock::time_point m_start;
  };
};
