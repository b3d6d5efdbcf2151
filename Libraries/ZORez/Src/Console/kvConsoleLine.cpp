#include "zorez/Console/kvConsoleLine.h"

namespace kv {

bool IsConsoleComment(std::u16string_view line) {
  return !line.empty() && (line.front() == u'#' || line.front() == u':' || line.front() == u';');
}

kvConsoleLine ParseConsoleLine(std::u16string_view line) {
  kvConsoleLine result;
  if (!line.empty() && line.front() == u'@') {
    result.echo = false;
    line.remove_prefix(1);
  }
  line = line.substr(0, line.find_first_of(u"\n\r\t"));
  result.text = kvString(line);

  // The trailing space ends the last plain word without a special case.
  const kvString scan = result.text + u' ';
  size_t position = 0;
  while (position < scan.size()) {
    while (position < scan.size() && scan[position] == u' ') ++position;
    if (position >= scan.size()) break;
    size_t start = 0;
    size_t end = 0;
    if (scan[position] == u'"') {
      start = position + 1;
      end = scan.find(u'"', start);
      if (end == kvString::npos) end = scan.size();
      position = end + 1;
    } else {
      start = position;
      end = scan.find_first_of(u" \"", start);
      if (end == kvString::npos) end = scan.size();
      position = end;
    }
    const std::u16string_view word = std::u16string_view(scan).substr(start, end - start);
    const bool blankStart = !word.empty() && (word.front() == u' ' || word.front() == u'\t' ||
                                              word.front() == u'\n' || word.front() == u'\r');
    if (!word.empty() && !blankStart) result.words.emplace_back(word);
  }
  return result;
}

}  // namespace kv
