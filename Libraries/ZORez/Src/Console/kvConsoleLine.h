#pragma once
// How the console reads one command line: the comment and echo marks, where the line is cut and
// how it splits into words. Pure functions; any thread.
#include <string_view>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {

// A line whose first character is "#", ":" or ";".
bool IsConsoleComment(std::u16string_view line);

struct kvConsoleLine {
  // The line after the "@" mark was taken off and it was cut at its first line feed, carriage
  // return or tab: what the console echoes.
  kvString text;
  // False when the line began with "@".
  bool echo = true;
  // The words: runs between spaces; a word that starts with a double quote runs to the next one
  // (or to the end of the line) and may hold spaces; a double quote right behind a word starts
  // the next word. Empty words and quoted words that begin with a blank are dropped.
  std::vector<kvString> words;
};

// Splits a line that is neither empty nor a comment.
kvConsoleLine ParseConsoleLine(std::u16string_view line);

}  // namespace kv
