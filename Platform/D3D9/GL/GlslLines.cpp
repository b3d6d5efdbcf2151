/*
 * Keeps track of where each line of translated GLSL came from and rewrites OpenGL's logs in those
 * terms. Take strips the directives and builds the map, Insert keeps it in step when text is
 * added, and NameGlslMessages parses each log line with Locate and asks Origin for the effect's
 * line. The map holds one entry per GLSL line, so later edits that add or remove line ends must go
 * through Insert or leave the count unchanged.
 */
#include "platform/D3D9/GL/GlslLines.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform::d3d9::gl {
namespace {

constexpr std::string_view kLineExtension = "#extension GL_GOOGLE_cpp_style_line_directive : require";

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number at the start of `text`, its digits removed; nullopt without one (or past 9 digits).
std::optional<uint32_t> TakeNumber(std::string_view& text) {
  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  // Nine digits fit in 32 bits, so the sum below cannot overflow. On failure `text` is left as it
  // was.
  if (digits == 0 || digits > 9) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  text.remove_prefix(digits);
  return value;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The next line of `text` without its line end; `text` moves past it.
std::string_view TakeLine(std::string_view& text) {
  // Without a line end the rest of the text is the line, and the second min keeps the removal
  // within bounds. A final line end yields no extra empty line, since the callers stop once the
  // text is empty.
  const size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

struct Located {
  uint32_t line = 0;
  std::string_view text;
};

// "<source>:<line>(<column>): text" or "<source>(<line>) : text".
std::optional<Located> Locate(std::string_view message) {
  Located located;
  if (!TakeNumber(message)) return std::nullopt;
  std::optional<uint32_t> line;
  if (TakePrefix(message, ":")) {
    line = TakeNumber(message);
    if (line && TakePrefix(message, "(") && !(TakeNumber(message) && TakePrefix(message, ")"))) return std::nullopt;
  } else if (TakePrefix(message, "(")) {
    line = TakeNumber(message);
    if (!TakePrefix(message, ")")) return std::nullopt;
    TakePrefix(message, " ");
  }
  if (!line || !TakePrefix(message, ":")) return std::nullopt;
  TakePrefix(message, " ");
  located.line = *line;
  located.text = message;
  return located;
}

}  // namespace

std::string GlslLineMap::Take(std::string_view glsl) {
  m_files.clear();
  m_lines.clear();
  std::string out;
  out.reserve(glsl.size());
  Line next;  // the origin of the next line written
  while (!glsl.empty()) {
    const std::string_view line = TakeLine(glsl);
    if (line == kLineExtension) continue;
    std::string_view rest = line;
    std::optional<uint32_t> number;
    // The tests run on a copy, so a line that fails any of them, such as a "#line" without a file
    // name, is written out whole.
    if (TakePrefix(rest, "#line ") && (number = TakeNumber(rest)) && TakePrefix(rest, " \"") && rest.size() >= 1 &&
        rest.back() == '"') {
      const std::string_view file = rest.substr(0, rest.size() - 1);
      auto found = std::find(m_files.begin(), m_files.end(), file);
      if (found == m_files.end()) found = m_files.insert(m_files.end(), std::string(file));
      // File numbers start at 1 because 0 marks the translation's own lines. The directive is
      // neither written nor counted.
      next = {static_cast<uint32_t>(found - m_files.begin() + 1), *number};
      continue;
    }
    out.append(line);
    out.push_back('\n');
    m_lines.push_back(next);
    if (next.file != 0) ++next.line;
  }
  return out;
}

void GlslLineMap::Insert(std::string& glsl, size_t at, std::string_view text) {
  at = std::min(at, glsl.size());
  const auto before = static_cast<size_t>(std::count(glsl.begin(), glsl.begin() + static_cast<ptrdiff_t>(at), '\n'));
  const auto count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  glsl.insert(at, text);
  m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(std::min(before, m_lines.size())), count, Line{});
}

std::string GlslLineMap::Origin(size_t line) const {
  // A driver's line number may be 0 or past the end, so the range is checked before the entry is
  // read.
  if (line == 0 || line > m_lines.size() || m_lines[line - 1].file == 0) return {};
  const Line& origin = m_lines[line - 1];
  return m_files[origin.file - 1] + "(" + std::to_string(origin.line) + ")";
}

std::string NameGlslMessages(std::string_view log, const GlslLineMap& lines, const std::string& fileName,
                             std::string_view stage) {
  // Errors first: the log's record of a failed compile is its first line.
  std::string errors, others;
  while (!log.empty()) {
    std::string_view line = TakeLine(log);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) line.remove_suffix(1);
    if (line.empty()) continue;
    const std::optional<Located> located = Locate(line);
    const std::string_view text = located ? located->text : line;
    // Only a leading "warning" in lower case puts a line in the second group; notes and anything
    // unrecognised stay with the errors.
    std::string& out = text.starts_with("warning") ? others : errors;
    const std::string origin = located ? lines.Origin(located->line) : std::string();
    if (!origin.empty()) {
      out += origin + ": " + std::string(stage) + ": " + std::string(text) + "\n";
    } else if (located) {
      out += fileName + ": line " + std::to_string(located->line) + " of the translated " + std::string(stage) + ": " +
             std::string(text) + "\n";
    } else {
      out += fileName + ": " + std::string(stage) + ": " + std::string(text) + "\n";
    }
  }
  return errors + others;
}

}  // namespace platform::d3d9::gl
