// The effect shaders' translation over effect text from outside: the effect-syntax stripper, then
// glslang and SPIRV-Cross for a vertex and a pixel entry point, then the pair's interpolators
// matched (no graphics context needed).
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/D3D9/GL/HlslTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::d3d9::gl;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string stripped = StripEffectSyntax(text);
  if (stripped.size() != text.size()) __builtin_trap();  // blanks keep every offset and line
  std::string errors;
  auto vertex = TranslateHlsl(text, "fuzz.fx", "VS", "vs_3_0", ShaderStage::Vertex, errors);
  auto pixel = TranslateHlsl(text, "fuzz.fx", "PS", "ps_2_0", ShaderStage::Pixel, errors);
  if (vertex && pixel) MatchInterpolators(*vertex, *pixel);
  return 0;
}
