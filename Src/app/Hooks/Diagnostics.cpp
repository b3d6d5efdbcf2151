/*
 * Writes memory figures and scope timings to the log. The console commands lead to the display
 * dispatcher, the allocator's report or the region walk, while timed scopes on any thread add
 * their ticks to one mutex-guarded table that stays filled until a dump with reset empties it.
 */
#include "app/Hooks/Diagnostics.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "app/Engine/DisplayDispatcher.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Memory/AddressSpaceWalk.h"
#include "zorez/Memory/mmAllocator.h"
#include "platform/Memory/ProcessMemory.h"

namespace app {
namespace {

// The allocator's report is a few hundred lines at most.
constexpr size_t kReportCapacity = 256 * 1024;

}  // namespace

void RegisterDiagnosticCommands() {
  kv::kvConsole* console = kv::kvConsole::getInstance();
  console->RegisterCommand(u"meminfo", u"Memory usage statistics\n  Syntax: meminfo [logging_interval_in_sec]",
                           MemInfoCommand);
  console->RegisterCommand(u"process_var", u"Virtual regions statistics\n  Syntax: process_var", ProcessVarCommand);
}

void WriteAllocatorReport() {
  std::vector<char> buffer(kReportCapacity);
  kv::mmGetStatisticsText(buffer.data(), buffer.size());
  const std::string report(buffer.data());
  size_t start = 0;
  // Either line-end character closes a line, so "ab\r\ncd" yields "ab", an empty piece between the
  // two characters, then "cd"; the empty piece is skipped below. The last line needs no
  // terminator.
  while (start < report.size()) {
    size_t end = report.find_first_of("\n\r", start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const kv::kvString text = kv::kvString::FromUtf8(line);
    if (line.find("[Region#") == std::string::npos) kv::kvLog::MessageOn(kv::kLogChannelConsole, u"%s", text.c_str());
    kv::kvLog::MessageOn(kv::kLogChannelFile, u"%s", text.c_str());
  }
}

void WriteHeapReport() {
  // One heap on this system: the C run-time library's.
  const platform::RuntimeHeapFigures crt = platform::ReadRuntimeHeapFigures();
  // The %d fields below take 32-bit values, so larger figures stop at the maximum: 3221225472
  // bytes print as 2147483647 instead of a negative number.
  const auto clamp = [](uint64_t bytes) { return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX)); };
  kv::kvLog::MessageOn(kv::kLogChannelFile, u"Process heaps (%d):", 1);
  kv::kvLog::MessageOn(kv::kLogChannelFile, u"heap[%d]: type=%s heap_size=%d alloc_size=%d overhead_size=%d", 0,
                       u"crt", clamp(crt.heapBytes), clamp(crt.allocatedBytes), clamp(crt.overheadBytes));
}

bool MemInfoCommand(const kv::kvConsoleArgs& arguments) {
  const float interval = arguments.GetArg(1).AsFloat();
  // The display side repeats the reports frame by frame; without it one allocator report is all.
  DisplayDispatcher* dispatcher = kv::SubsystemRegistry::Find<DisplayDispatcher>();
  // The cast of a null pointer gives null, so a missing dispatcher and one that is no Subsystem
  // both end in the direct report.
  const auto* service = dynamic_cast<const kv::Subsystem*>(dispatcher);
  if (service != nullptr && service->GetState() == kv::Subsystem::State::Active) {
    dispatcher->QueueMemoryReport(interval);
  } else {
    WriteAllocatorReport();
  }
  return true;
}

bool ProcessVarCommand(const kv::kvConsoleArgs& /*arguments*/) {
  kv::mmEnumProcessRegions(platform::CurrentProcessId(), [](std::u16string_view line) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole | kv::kLogChannelFile, u"%s", kv::kvString(line).c_str());
  });
  return true;
}

}  // namespace app

namespace {

struct TimingTable {
  std::mutex lock;
  std::map<std::string, _DbgTimeClerk::Record> records;  // by id, so dumps come in one order
};

TimingTable& Timings() {
  static TimingTable* table = new TimingTable();  // scopes may end during process exit
  return *table;
}

}  // namespace

void _DbgTimeClerk::Add(const std::string& id, uint64_t ticks) {
  TimingTable& table = Timings();
  std::lock_guard<std::mutex> lock(table.lock);
  Record& record = table.records[id];
  record.totalTicks += ticks;
  ++record.count;
}

void _DbgTimeClerk::DumpInfo(bool reset) {
  TimingTable& table = Timings();
  // Held through the whole dump, so no run can slip in between printing and clearing; scopes
  // ending on other threads wait meanwhile. The mutex is not recursive, so no timed scope may end
  // on this thread inside the logging calls.
  std::lock_guard<std::mutex> lock(table.lock);
  if (table.records.empty()) return;
  kv::kvLog::Message(u"\n_DbgTimeClerk::DumpInfo begin\n\t   Time\t  Count\tID");
  uint64_t smallest = UINT64_MAX;
  for (const auto& [id, record] : table.records) smallest = std::min(smallest, record.totalTicks);
  // With a smallest total of 5000 the unit is 50: that record prints 100 and one of 20000 prints
  // 400. Below 100 the quotient would be 0, and the floor of 1 keeps the division valid by
  // printing raw ticks.
  const uint64_t unit = std::max<uint64_t>(smallest / 100, 1);
  for (const auto& [id, record] : table.records) {
    kv::kvLog::Message(u"\t%8I64d\t%7d\t%S", static_cast<int64_t>(record.totalTicks / unit), record.count,
                       id.c_str());
  }
  kv::kvLog::Message(u"_DbgTimeClerk::DumpInfo end\n");
  if (reset) table.records.clear();
}
