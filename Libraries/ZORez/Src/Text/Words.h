#pragma once
// Splitting lists written by people or data files ("1, 4; 7", "a b  c") into their words.
#include <string_view>
#include <vector>

namespace kv {

// The words of the text in order: the pieces between runs of separator characters, never empty.
// The views point into the text.
std::vector<std::u16string_view> SplitWords(std::u16string_view text, std::u16string_view separators);

}  // namespace kv
