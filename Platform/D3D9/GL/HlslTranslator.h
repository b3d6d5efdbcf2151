#pragma once
// Direct3D 9 style HLSL entry points to GLSL 330: glslang's HLSL front end (Direct3D 9
// compatibility: sampler2D, tex2D, COLOR and POSITION semantics) makes SPIR-V, SPIRV-Cross makes
// GLSL of it. Stage inputs and outputs are named and placed by their semantics, so a vertex
// shader's outputs meet the pixel shader's inputs of the same semantic and vertex inputs sit at the
// attribute locations of GlVertexLayout.h; a pair's interpolators of unequal widths are matched
// as Direct3D 9 reads them (MatchInterpolators). Globals become plain uniforms named as in the source
// (members of "fr_vs_globals" and "fr_ps_globals"); combined samplers keep the sampler's name. The vertex shader ends
// with SPIRV-Cross's y flip and depth fix-up plus the device's pixel shift (GlConventions.h). The
// source's "#line" directives name the effect's files and lines in glslang's messages and, as
// a map of the GLSL's lines, in OpenGL's (GlslLines.h).
// Rules: any thread (glslang's process start is done once, under a lock).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/D3D9/GL/GlslLines.h"

namespace platform::d3d9::gl {

enum class ShaderStage : uint8_t { Vertex, Pixel };

// A vertex output or pixel input of float components ("fr_v_<SEMANTIC>"), as declared in the GLSL.
struct Interpolator {
  std::string name;
  uint32_t components = 0;  // 1 to 4
};

struct TranslatedShader {
  std::string glsl;
  std::vector<std::string> uniforms;        // global names the shader reads
  std::vector<std::string> samplers;        // sampler names
  std::vector<Interpolator> interpolators;  // the stage's float outputs (vertex) or inputs (pixel)
  GlslLineMap lines;                        // the effect's files and lines behind the GLSL's
};

// The alpha test that ends a translated pixel shader's main, a line of its own (GlConventions.h's
// fr_alphaPasses on render target 0's alpha). A program for draws without the test leaves the line
// blank, so that its lines keep their numbers.
constexpr const char* kAlphaTestStatement = "    if (!fr_alphaPasses(fr_color0.a)) discard;\n";

constexpr size_t kMaxShaderSource = 1u << 20;
constexpr size_t kMaxEntryName = 64;

// Effect text as plain HLSL: techniques, annotations, texture and string declarations and
// sampler_state blocks (what only the effect framework reads) become blanks, line ends kept.
// `model4`: the Direct3D 10 dialect, whose Texture2D and SamplerState declarations stay (their
// state blocks go), whose state objects, shader variables, `shared` and packoffset go and whose
// cbuffer members become plain globals.
std::string StripEffectSyntax(std::string_view source, bool model4 = false);

// The GLSL of `entry` in `source` (effect text; stripped first), or nullopt with "file(line): message" lines in `errors`.
// `profile` is the Direct3D profile written in the pass ("vs_3_0", "ps_2_0"; "vs_4_0" and
// "ps_4_0" for Direct3D 10: no Direct3D 9 compatibility, Texture2D and SamplerState pairs combined
// under the texture's name, SV_Position and SV_Target); a profile of the other stage or an
// unknown one is refused. The half-pixel offset and the alpha test are the device's conventions
// (DeviceConventions), applied by the executor at the draw.
std::optional<TranslatedShader> TranslateHlsl(std::string_view source, const std::string& fileName,
                                              const std::string& entry, const std::string& profile, ShaderStage stage,
                                              std::string& errors);

// Direct3D 9 hands interpolators on in four-component registers: a pixel stage may read more
// components of a semantic than its vertex stage writes (the missing ones read 0 for x, y and z
// and 1 for w) or fewer. GLSL links only equal types, so the pair's interpolators of unequal widths
// are declared at the wider width on both sides: the vertex stage keeps its value in a variable of
// its own and writes it padded with those values as main ends, the pixel stage reads the leading
// components. Interpolators of equal widths, and those only one stage has, are left as they are.
void MatchInterpolators(TranslatedShader& vertex, TranslatedShader& pixel);

}  // namespace platform::d3d9::gl
