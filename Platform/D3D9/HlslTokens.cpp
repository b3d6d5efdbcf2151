/*
 * Cuts HLSL text into tokens in one pass from left to right, stamping each with the line and file
 * current when it is pushed. The loop picks a branch by the character at i, and that branch moves
 * i past what it consumed. Newlines are counted in one place, apart from those inside block
 * comments, so the other branches stop on a newline and do not step over it. FollowLineDirective
 * rewrites the same line and file counters, which is how later tokens get their mapped place.
 */
#include "platform/D3D9/HlslTokens.h"

#include <algorithm>
#include <cctype>

namespace platform::d3d9 {
namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// "#line <n> ["file"]": the line of the text after it and, when given, its file.
void FollowLineDirective(std::string_view directive, HlslTokens& out, uint32_t& line, uint32_t& file) {
  if (directive.rfind("#line ", 0) != 0) return;
  size_t at = 6;
  while (at < directive.size() && directive[at] == ' ') ++at;
  uint32_t number = 0;
  // The bound ends the loop once number has nine digits, so it stays at or below 999999999 and
  // cannot overflow 32 bits.
  while (at < directive.size() && IsDigit(directive[at]) && number < 100000000)
    number = number * 10 + static_cast<uint32_t>(directive[at++] - '0');
  const size_t open = directive.find('"', at);
  const size_t close = open == std::string_view::npos ? open : directive.find('"', open + 1);
  if (close != std::string_view::npos) {
    // A file named twice gets two entries; the newest index is the one used.
    out.files.emplace_back(directive.substr(open + 1, close - open - 1));
    file = static_cast<uint32_t>(out.files.size() - 1);
  }
  line = number - 1;  // the line end after the directive makes it `number`
}

}  // namespace

HlslTokens TokeniseHlsl(std::string_view text, const std::string& fileName) {
  HlslTokens out;
  out.files.push_back(fileName);
  uint32_t line = 1, file = 0;
  bool lineStart = true;
  auto push = [&](HlslToken::Kind kind, std::string value) {
    out.tokens.push_back({kind, std::move(value), line, file});
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    // Leaves lineStart alone, so an indented # still begins a directive.
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
      continue;
    }
    if (lineStart && c == '#') {
      // A directive: the line ends it.
      const size_t end = std::min(text.find('\n', i), text.size());
      FollowLineDirective(text.substr(i, end - i), out, line, file);
      i = end;
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      // The search starts two characters on, so the opening star cannot also serve as the closing
      // one; an unclosed comment runs to the end of the text.
      const size_t end = std::min(text.find("*/", i + 2), text.size());
      line += static_cast<uint32_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                               text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      i = std::min(end + 2, text.size());
    } else if (IsLetter(c)) {
      size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      push(HlslToken::Kind::Identifier, std::string(text.substr(i, end - i)));
      i = end;
    } else if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      // Digits, letters (suffixes, hexadecimal, exponents), points and an exponent's sign.
      size_t end = i;
      // Here 1e-3 is one token while 1-3 is three. The first character is never a sign, so end - 1
      // stays inside the token.
      while (end < text.size() && (IsWordChar(text[end]) || text[end] == '.' ||
                                   ((text[end] == '-' || text[end] == '+') && (text[end - 1] == 'e' || text[end - 1] == 'E')))) {
        ++end;
      }
      push(HlslToken::Kind::Number, std::string(text.substr(i, end - i)));
      i = end;
    } else if (c == '"') {
      // A string on one line; a backslash takes the next character as it is.
      std::string value;
      size_t end = i + 1;
      for (; end < text.size() && text[end] != '"' && text[end] != '\n'; ++end) {
        if (text[end] == '\\' && end + 1 < text.size() && text[end + 1] != '\n') ++end;
        value.push_back(text[end]);
      }
      push(HlslToken::Kind::String, std::move(value));
      // An unclosed string leaves i on the newline, which still gets counted.
      i = end < text.size() && text[end] == '"' ? end + 1 : end;
    } else {
      push(HlslToken::Kind::Punctuation, std::string(1, c));
      ++i;
    }
  }
  push(HlslToken::Kind::End, {});
  return out;
}

}  // namespace platform::d3d9
