#pragma once
// The effect files' preprocessor: comments, #include through the caller's include handler,
// object- and function-like #define, #undef, #ifdef, #ifndef, #if and #elif with defined() and
// integer arithmetic, #else, #endif, #error; caller macros come first. Effect files come from
// outside: sizes, macro counts and include depth are capped, a file that includes itself (directly
// or through others) is refused, and macro expansion works under a budget of bytes and expansions
// for the whole file, checked as it expands ("too large" past it).
// Rules: any thread; no state between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::d3d9 {

struct EffectMacro {
  std::string name;
  std::string definition;
};

enum class IncludeType : uint8_t { Local, System };

// Finds the text of an included file ("name" is Local, <name> is System). The caller owns it.
class EffectIncludeHandler {
 public:
  virtual ~EffectIncludeHandler() = default;
  // False when there is no such file. `parent` is the including file's name.
  virtual bool Open(IncludeType type, const std::string& name, const std::string& parent, std::string& text) = 0;
};

// Includes beside an effect file, read from the file system: names relative to its folder; no
// absolute paths, no way up.
class FolderIncludes final : public EffectIncludeHandler {
 public:
  explicit FolderIncludes(std::string folder) : m_folder(std::move(folder)) {}
  bool Open(IncludeType type, const std::string& name, const std::string& parent, std::string& text) override;

 private:
  std::string m_folder;
};
// The folder of an effect file's path ("." for a bare name).
std::string EffectFolder(const std::string& path);

constexpr uint32_t kMaxIncludeDepth = 16;
constexpr size_t kMaxEffectSource = 8u << 20;
constexpr size_t kMaxEffectMacros = 4096;

// Where the expanded text's lines came from: line `outputLine` (from 1) and the ones after it, up
// to the next origin, are lines `line`, `line + 1`, ... of `file` (the effect's name or an
// include's, as written).
struct EffectLineOrigin {
  uint32_t outputLine = 0;
  std::string file;
  uint32_t line = 0;
};

// The expanded text, or nullopt with the reason in `errors` ("file(line): text" lines). Each
// line of the source (directives and skipped lines too) makes one line of the text, an include
// its file's lines; `origins`, when given, says which.
std::optional<std::string> PreprocessEffect(std::string_view source, const std::string& fileName,
                                            const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes,
                                            std::string* errors, std::vector<EffectLineOrigin>* origins = nullptr);

// The expanded text with a "#line <line> \"<file>\"" directive before each origin, so that a
// shader compiler's messages name the effect's own files and lines. Quotes and control characters
// in file names become ' and ?.
std::string WithLineDirectives(std::string_view text, const std::vector<EffectLineOrigin>& origins);

}  // namespace platform::d3d9
