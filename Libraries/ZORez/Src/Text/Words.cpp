#include "zorez/Text/Words.h"

namespace kv {

std::vector<std::u16string_view> SplitWords(std::u16string_view text, std::u16string_view separators) {
  std::vector<std::u16string_view> words;
  size_t start = text.find_first_not_of(separators);
  while (start != std::u16string_view::npos) {
    const size_t end = text.find_first_of(separators, start);
    words.push_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (end == std::u16string_view::npos) break;
    start = text.find_first_not_of(separators, end);
  }
  return words;
}

}  // namespace kv
