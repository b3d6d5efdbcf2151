/*
 * Turns a process's list of mapped ranges into text lines, one per allocation, with a line for
 * each free gap below or between them. DescribeAddressSpace first finds which files count as
 * modules, then walks the ranges by rising address and joins touching ranges of one file into one
 * row. It relies on the ranges being sorted by start, because a range that begins below the
 * address already reached is dropped. mmWalkAddressSpace builds the whole list before it makes the
 * first callback.
 */
#include "zorez/Memory/AddressSpaceWalk.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>

#include "platform/System/Utf.h"

namespace kv {
namespace {

struct Module {
  std::string name;
  std::string path;
};

bool IsFile(const platform::MappedRange& r) { return r.inode != 0 && !r.path.empty() && r.path[0] == '/'; }

// Unnamed memory never joins, since both sides must be files. The protection is not compared, so
// joined ranges may differ in it.
bool SameAllocation(const platform::MappedRange& a, const platform::MappedRange& b) {
  return a.end == b.start && IsFile(a) && IsFile(b) && a.inode == b.inode && a.path == b.path;
}

// The order of the tests matters: the later ones take it that a writable range is also readable. A
// private writable file gives "-RWC", the same file mapped shared "-RW-".
const char* ProtectionCode(const platform::MappedRange& r) {
  const bool copyOnWrite = r.writable && !r.shared && IsFile(r);
  if (!r.readable && !r.writable && !r.executable) return "----";
  if (r.writable && !r.readable) return "Unknown";
  if (!r.executable) return !r.writable ? "-R--" : copyOnWrite ? "-RWC" : "-RW-";
  if (!r.readable) return "E---";
  return !r.writable ? "ER--" : copyOnWrite ? "ERWC" : "ERW-";
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* format, ...) {
  // One call adds at most 255 characters; longer text is cut.
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out += buffer;
}

}  // namespace

std::vector<std::u16string> DescribeAddressSpace(const std::vector<platform::MappedRange>& ranges) {
  // Modules: files with executable code, at the lowest address they are mapped.
  std::map<uint64_t, Module> modules;
  {
    std::map<std::string, uint64_t> lowest;
    std::map<std::string, bool> executable;
    for (const auto& r : ranges) {
      if (!IsFile(r)) continue;
      auto [it, inserted] = lowest.emplace(r.path, r.start);
      if (!inserted && r.start < it->second) it->second = r.start;
      executable[r.path] = executable[r.path] || r.executable;
    }
    for (const auto& [path, base] : lowest) {
      // Keyed by the file's lowest address, so a separate mapping of the same file higher up is
      // not found and counts as Mapped.
      if (executable[path]) modules[base] = Module{BaseName(path), path};
    }
  }

  std::vector<std::u16string> lines;
  uint64_t address = 0;
  for (size_t i = 0; i < ranges.size();) {
    const platform::MappedRange& first = ranges[i];
    if (first.start < address) {  // overlapping input: skip what was described already
      ++i;
      continue;
    }
    std::string line;
    if (first.start > address) {
      AppendF(line, "%016" PRIX64 "     %s  %16" PRIu64 "  ", address, "Free   ", first.start - address);
      lines.push_back(platform::FromUtf8(line));
      line.clear();
    }
    size_t last = i;
    while (last + 1 < ranges.size() && SameAllocation(ranges[last], ranges[last + 1])) ++last;
    // Two touching ranges of one file, 0x1000-0x2000 and 0x2000-0x3000, give size 8192 and 2
    // blocks.
    const uint64_t size = ranges[last].end - first.start;
    const uint32_t blocks = uint32_t(last - i + 1);
    const auto module = modules.find(first.start);
    const char* kind = module != modules.end() || first.path == "[vdso]" ? "Image  "
                       : IsFile(first)                                     ? "Mapped "
                       : (!first.readable && !first.writable && !first.executable) ? "Reserve"
                                                                                   : "Private";
    AppendF(line, "%016" PRIX64 "     %s  %16" PRIu64 "  ", first.start, kind, size);
    // The protection shown is that of the first range in the row.
    AppendF(line, "%5u  %s ---    ", blocks, ProtectionCode(first));
    if (module != modules.end()) {
      AppendF(line, "(%s) %s", module->second.name.c_str(), module->second.path.c_str());
    } else if (IsFile(first)) {
      line += first.path;
    }
    lines.push_back(platform::FromUtf8(line));
    address = ranges[last].end;
    i = last + 1;
  }
  return lines;
}

bool mmWalkAddressSpace(int32_t processId, const AddressSpaceLineCallback& callback) {
  const auto ranges = platform::ReadAddressMap(processId);
  if (!ranges) return false;
  for (const std::u16string& line : DescribeAddressSpace(*ranges)) {
    if (callback) callback(line);
  }
  return true;
}

}  // namespace kv
