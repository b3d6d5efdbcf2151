// The memory report's list file split into item paths, and the report's path made from a list
// path: every word is a non-empty run without white space, and the report path stays within the
// path length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Items/CMemoryStatisticsReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const std::string& word : crv::SplitReportList(list)) {
    if (word.empty() || word.find_first_of(" \t\r\n\v\f") != std::string::npos) std::abort();
    total += word.size();
  }
  if (total > size) std::abort();
  const std::u16string path(list.begin(), list.end());
  const std::u16string report = crv::ReportPathFor(path);
  if (report.size() >= 260) std::abort();
  return 0;
}
