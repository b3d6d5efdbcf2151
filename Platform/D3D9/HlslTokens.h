#pragma once
// Splits effect and HLSL text into tokens: the effect reader parses an effect's declarations from
// them, the shader translator looks at entry points' parameters before glslang sees the text. One
// tokeniser, so both read a line of text the same way.
// Comments and preprocessor directives are skipped; "#line <n> ["file"]" sets the line and the
// file of the tokens after it, so a token names the place in the file it came from.
// Rules: any thread; no state between calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d9 {

struct HlslToken {
  enum class Kind : uint8_t { End, Identifier, Number, String, Punctuation };
  Kind kind = Kind::End;
  std::string text;  // a string's value without its quotes; one character for punctuation
  uint32_t line = 1;
  uint32_t file = 0;  // an index into HlslTokens::files
};

struct HlslTokens {
  std::vector<HlslToken> tokens;   // ends with one End token
  std::vector<std::string> files;  // the file name given first, then each "#line" file in order
};

HlslTokens TokeniseHlsl(std::string_view text, const std::string& fileName = {});

}  // namespace platform::d3d9
