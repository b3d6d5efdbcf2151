#pragma once
// The effect files' preprocessor: comments, #include through the caller's include handler,
// object- and function-like #define, #undef, #ifdef, #ifndef, #if and #elif with defined() and
// integer arithmetic, #else, #endif, #error; caller macros come first. Effect files come from
// outside: sizes, macro counts and include depth are capped, a file that includes itself (directly
// or through others) is refused.
// Rules: any thread; no state between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

constexpr uint32_t kMaxIncludeDepth = 16;
constexpr size_t kMaxEffectSource = 8u << 20;
constexpr size_t kMaxEffectMacros = 4096;

// The expanded text, or nullopt with the reason in `errors` ("file(line): text" lines).
std::optional<std::string> PreprocessEffect(std::string_view source, const std::string& fileName,
                                            const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes,
                                            std::string* errors);

}  // namespace platform::d3d9
