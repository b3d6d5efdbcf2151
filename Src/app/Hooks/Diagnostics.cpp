#include "app/Hooks/Diagnostics.h"

#include <algorithm>
#include <vector>

#include "zorez/Log/kvLog.h"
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

bool MemInfoCommand(const kv::kvConsoleArgs& /*arguments*/) {
  // The interval asks the display layer to log the figures repeatedly; until it exists, the
  // figures are printed once.
  std::vector<char> buffer(kReportCapacity);
  kv::mmGetStatisticsText(buffer.data(), buffer.size());
  const std::string report(buffer.data());
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const kv::kvString text = kv::kvString::FromUtf8(line);
    const int32_t channels = line.find("[Region#") == std::string::npos
                                 ? kv::kLogChannelConsole | kv::kLogChannelFile
                                 : kv::kLogChannelFile;
    kv::kvLog::MessageOn(channels, u"%s", text.c_str());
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
  std::lock_guard<std::mutex> lock(table.lock);
  if (table.records.empty()) return;
  kv::kvLog::Message(u"\n_DbgTimeClerk::DumpInfo begin\n\t   Time\t  Count\tID");
  uint64_t smallest = UINT64_MAX;
  for (const auto& [id, record] : table.records) smallest = std::min(smallest, record.totalTicks);
  const uint64_t unit = std::max<uint64_t>(smallest / 100, 1);
  for (const auto& [id, record] : table.records) {
    kv::kvLog::Message(u"\t%8I64d\t%7d\t%S", static_cast<int64_t>(record.totalTicks / unit), record.count,
                       id.c_str());
  }
  kv::kvLog::Message(u"_DbgTimeClerk::DumpInfo end\n");
  if (reset) table.records.clear();
}
