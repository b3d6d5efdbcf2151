#pragma once
// The effect's own lines behind translated GLSL, and OpenGL's messages named by them. SPIRV-Cross
// writes "#line <n> \"<file>\"" directives (from the effect's "#line" directives that glslang
// carried into the SPIR-V); OpenGL's core profile lacks the extension that file names need, and
// Mesa reports the source-string number of a numbered "#line" as 0 anyway. So the directives come
// out of the GLSL into a map from its own line numbers to the effect's files and lines, which
// every driver's "0:<line>(<column>): text" (Mesa) or "0(<line>) : text" can be named by.
// Rules: any thread; no state beyond the map.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d9::gl {

class GlslLineMap {
 public:
  // `glsl` without its file-named "#line" directives (and the extension they ask for); the map
  // gets where each remaining line came from. Lines before the first directive are the
  // translation's own.
  std::string Take(std::string_view glsl);
  // Inserts `text` (whole lines) into `glsl` at `at`, the start of a line, as lines of the
  // translation's own.
  void Insert(std::string& glsl, size_t at, std::string_view text);

  // "file(n)" for GLSL line `line` (from 1); empty for the translation's own lines.
  std::string Origin(size_t line) const;
  size_t LineCount() const { return m_lines.size(); }

 private:
  struct Line {
    uint32_t file = 0;  // into m_files, from 1; 0: the translation's own
    uint32_t line = 0;
  };
  std::vector<std::string> m_files;
  std::vector<Line> m_lines;
};

// OpenGL's info log of one stage as log lines, each ending with a line end: "file(n): <stage>:
// text" where the message's line came from the effect, "<fileName>: line n of the translated
// <stage>: text" for the translation's own lines, "<fileName>: <stage>: text" for the rest;
// warnings after the other messages, so that the first line names what failed.
std::string NameGlslMessages(std::string_view log, const GlslLineMap& lines, const std::string& fileName,
                             std::string_view stage);

}  // namespace platform::d3d9::gl
