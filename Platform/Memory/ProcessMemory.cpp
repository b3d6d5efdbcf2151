/*
 * Turns the text Linux prints under /proc, and the figures of the C library's mallinfo2, into
 * plain structs. Both file readers go line by line: the status reader tries its keys on a line,
 * while the map reader hands the line to ParseAddressMapLine and afterwards sorts what was
 * accepted. A line that does not parse is skipped rather than failing the whole call.
 */
#include "platform/Memory/ProcessMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

// "VmRSS:     1234 kB" -> bytes, for the key given.
bool ReadKilobytesField(std::string_view line, std::string_view key, uint64_t& out) {
  // The size test comes first because line[key.size()] needs a character after the key. The colon
  // keeps a key from matching a longer name that begins with it.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') return false;
  std::string_view rest = line.substr(key.size() + 1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  uint64_t kb = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kb);
  // Refuses a value whose shift by ten bits would overflow; 1234 kB passes and becomes 1263616
  // bytes.
  if (ec != std::errc() || kb > (UINT64_MAX >> 10)) return false;
  (void)end;
  out = kb << 10;
  return true;
}

bool ParseHex(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  // Trailing characters fail the parse: "7f00" is accepted, "7f0g" is not.
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits off the next blank-separated field.
std::string_view NextField(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const size_t end = rest.find(' ');
  std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return field;
}

}  // namespace

std::optional<ProcessMemoryStatus> ReadProcessMemoryStatus() {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  ProcessMemoryStatus status;
  bool any = false;
  std::string line;
  while (std::getline(in, line)) {
    // Unlike ||, |= still evaluates its right side once any is true. A key the system leaves out
    // keeps its field at 0.
    any |= ReadKilobytesField(line, "VmSize", status.virtualBytes);
    any |= ReadKilobytesField(line, "VmPeak", status.peakVirtualBytes);
    any |= ReadKilobytesField(line, "VmRSS", status.residentBytes);
    any |= ReadKilobytesField(line, "VmHWM", status.peakResidentBytes);
    any |= ReadKilobytesField(line, "VmData", status.dataBytes);
    any |= ReadKilobytesField(line, "VmSwap", status.swapBytes);
  }
  if (!any) return std::nullopt;
  return status;
}

RuntimeHeapFigures ReadRuntimeHeapFigures() {
  const struct mallinfo2 info = ::mallinfo2();
  RuntimeHeapFigures figures;
  // Directly mapped blocks (hblkhd) count as both obtained and handed out, so they cancel out of
  // the overhead: arena 1000, hblkhd 500, uordblks 600 and fordblks 300 give 1500, 1100 and 100.
  figures.heapBytes = uint64_t(info.arena) + uint64_t(info.hblkhd);
  figures.allocatedBytes = uint64_t(info.uordblks) + uint64_t(info.hblkhd);
  const uint64_t accounted = figures.allocatedBytes + uint64_t(info.fordblks);
  figures.overheadBytes = figures.heapBytes > accounted ? figures.heapBytes - accounted : 0;
  return figures;
}

int32_t CurrentProcessId() { return static_cast<int32_t>(::getpid()); }

std::optional<MappedRange> ParseAddressMapLine(const std::string& line) {
  // "start-end perms offset dev inode   path"
  std::string_view rest(line);
  const std::string_view range = NextField(rest);
  const std::string_view perms = NextField(rest);
  const std::string_view offset = NextField(rest);
  const std::string_view device = NextField(rest);
  const std::string_view inode = NextField(rest);
  const size_t dash = range.find('-');
  MappedRange r;
  // Four characters are required here because perms[0] to perms[3] are read below.
  if (dash == std::string_view::npos || perms.size() != 4 || device.empty()) return std::nullopt;
  if (!ParseHex(range.substr(0, dash), r.start) || !ParseHex(range.substr(dash + 1), r.end) ||
      r.end <= r.start || !ParseHex(offset, r.fileOffset)) {
    return std::nullopt;
  }
  const auto [end, ec] = std::from_chars(inode.data(), inode.data() + inode.size(), r.inode);
  if (ec != std::errc() || end != inode.data() + inode.size()) return std::nullopt;
  r.readable = perms[0] == 'r';
  r.writable = perms[1] == 'w';
  r.executable = perms[2] == 'x';
  r.shared = perms[3] == 's';
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // What remains is taken whole, not as one field, so a path containing blanks survives.
  r.path = std::string(rest);
  return r;
}

std::optional<std::vector<MappedRange>> ReadAddressMap(int32_t processId) {
  if (processId <= 0) return std::nullopt;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/maps", static_cast<int>(processId));
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<MappedRange> ranges;
  std::string line;
  while (std::getline(in, line)) {
    if (auto r = ParseAddressMapLine(line)) ranges.push_back(std::move(*r));
  }
  // Reaching the end of the file sets eof and fail but not bad, so this catches a read error only.
  if (in.bad()) return std::nullopt;
  // The kernel hands the map out a chunk per read: a thread that maps or unmaps memory between two
  // chunks can make a range appear twice or out of place. Put them in order, dropping any range
  // that overlaps the one before it.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const MappedRange& a, const MappedRange& b) { return a.start < b.start; });
  std::vector<MappedRange> ordered;
  ordered.reserve(ranges.size());
  for (MappedRange& r : ranges) {
    // Of 1000-3000, 2000-4000 and 3000-5000 the second is dropped; the third stays because end is
    // exclusive. Among equal starts the stable sort lets the one read first win.
    if (!ordered.empty() && r.start < ordered.back().end) continue;
    ordered.push_back(std::move(r));
  }
  return ordered;
}

}  // namespace platform
