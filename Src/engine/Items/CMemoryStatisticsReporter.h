#pragma once
// The memory statistics report of the content-editor library: every item file named in a list
// file is loaded alone and as a 500-copy batch, and a tab-separated line of kilobytes is written
// for it to "result_<list file name>" beside the list.
// Rules: main thread; takes at least 10 seconds per listed file (CItemLoaderInterface::loadItem).
#include <string>
#include <string_view>
#include <vector>

#include "engine/Items/ContentEditorInterfaces.h"

namespace crv {

class CMemoryStatisticsReporter : public memoryStatisticsReporterInterface {
 public:
  ~CMemoryStatisticsReporter() override = default;
  // True once the report is written in full (to a temporary name, then renamed). An unreadable
  // list or an unwritable report shows a message box and answers false.
  bool writeReport(const char16_t* listPath) override;
};

// The report's path for a list path: the part after the last "\" or "/" that is not the final
// character, prefixed "result_", in the list's folder; without either separator the report lands
// in the current folder under "result_" and the whole list path. Empty when the result would be
// longer than 259 characters.
std::u16string ReportPathFor(std::u16string_view listPath);
// The words of a list file: the runs between spaces, tabs and line ends, in order.
std::vector<std::string> SplitReportList(std::string_view list);

}  // namespace crv
