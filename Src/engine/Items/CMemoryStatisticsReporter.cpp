/*
 * Turns a list of item paths into a tab-separated table of memory figures in kilobytes. The list
 * is read whole and split at white space, and the report path is derived from the list path and
 * checked before the first load. Each word is then loaded once alone for its vertex and texture
 * memory, and once as a batch for the means per copy. The text gathers in one string and is
 * written after the last word, so an earlier return writes no report.
 */
#include "engine/Items/CMemoryStatisticsReporter.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Items/CItemLoaderInterface.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "platform/System/Utf.h"

namespace crv {

namespace {

constexpr size_t kMaxPath = 260;
constexpr size_t kMaxWord = 259;
constexpr const char16_t* kCaption = u"Asset workbench";

// Backslashes become forward slashes so that writeReport can find the folder by looking for '/'
// alone.
std::string FileSystemPath(std::u16string_view path) {
  std::string utf8 = platform::ToUtf8(path);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

// The leading tab makes each value its own column: 1536 bytes become a tab and "1.50". Even the
// largest float needs about 40 characters here, so 64 are enough.
std::string Kilobytes(double bytes) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, bytes / 1024.0, std::chars_format::fixed, 2);
  return "\t" + std::string(buffer, result.ptr);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::u16string ReportPathFor(std::u16string_view listPath) {
  size_t split = std::u16string_view::npos;
  // The loop stops before the last character, so a trailing separator never splits: "lists\a.txt"
  // gives "lists\result_a.txt", but "lists\" gives "result_lists\".
  for (size_t i = 0; i + 1 < listPath.size(); ++i) {
    if (listPath[i] == u'\\' || listPath[i] == u'/') split = i;
  }
  std::u16string result;
  if (split == std::u16string_view::npos) {
    result = u"result_" + std::u16string(listPath);
  } else {
    result = std::u16string(listPath.substr(0, split + 1)) + u"result_" + std::u16string(listPath.substr(split + 1));
  }
  return result.size() < kMaxPath ? result : std::u16string();
}

std::vector<std::string> SplitReportList(std::string_view list) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsSpace(list[at])) ++at;
    const size_t start = at;
    while (at < list.size() && !IsSpace(list[at])) ++at;
    if (at > start) words.emplace_back(list.substr(start, at - start));
  }
  return words;
}

bool CMemoryStatisticsReporter::writeReport(const char16_t* listPath) {
  CItemLoaderInterface loader;
  const std::optional<std::string> list =
      listPath != nullptr ? platform::ReadWholeFile(FileSystemPath(listPath)) : std::nullopt;
  if (!list) {
    platform::ShowMessageBox(u"Can't open input file", kCaption);
    return false;
  }
  const std::u16string reportPath = ReportPathFor(listPath);
  const std::string target = FileSystemPath(reportPath);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  // Checked ahead of the loads, which take at least 10 seconds each; an over-long path arrives
  // here as an empty string.
  if (reportPath.empty() || !platform::IsDirectoryWritable(folder)) {
    platform::ShowMessageBox(u"Can't open output file", kCaption);
    return false;
  }

  std::string report =
      "item name\tvideo(all)\ttextures (all levels)\tvertices (all levels)\tvirtual (pages)\tvirtual (precies)\t\n";
  for (const std::string& word : SplitReportList(*list)) {
    // A longer word is no path the loader could take.
    itemInterface* item = nullptr;
    std::u16string path;
    if (word.size() <= kMaxWord) {
      path = toWideTemp(word.c_str());
      item = loader.loadItem(path.c_str(), nullptr);
    }
    if (item == nullptr) {
      report += "load error\n";
      continue;
    }
    // Both figures are read while the item is still held, and the single copy is released before
    // the batch is measured.
    const uint32_t vertices = item->getVerticesMemoryAllLevels();
    const uint32_t textures = item->getTexturesMemoryAllLevels();
    loader.releaseItem(item);
    BatchLoadStatistics batch;
    loader.releaseBatch(loader.loadBatch(path.c_str(), &batch));
    report += word;
    report += Kilobytes(static_cast<double>(static_cast<uint32_t>(vertices + textures)));
    report += Kilobytes(textures);
    report += Kilobytes(vertices);
    report += Kilobytes(batch.virtualMemoryPerCopy);
    report += Kilobytes(batch.allocatorGrowthPerCopy);
    report += "\n";
  }
  if (!platform::WriteFileAtomically(target, report)) {
    crvLogOutputF(u"CMemoryStatisticsReporter::writeReport: can't write \"%s\"", reportPath.c_str());
    platform::ShowMessageBox(u"Can't open output file", kCaption);
    return false;
  }
  return true;
}

}  // namespace crv
