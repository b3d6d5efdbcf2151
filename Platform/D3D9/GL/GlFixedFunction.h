#pragma once
// The programs that stand for Direct3D 9's fixed-function pipeline when no shader is bound:
// world-view-projection transform (or pre-transformed screen positions), the vertex colour (white
// without one), texture stage 0's colour and alpha operations over the diffuse colour, the texture
// and the texture factor (a stage without a texture passes the diffuse colour on), and the alpha
// test. Lighting and fog are not modelled: the vertex colour
// passes as it is.
#include <array>
#include <cstdint>

#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

struct FixedFunctionProgram {
  GLuint program = 0;
  GLint worldViewProjection = -1, pretransformed = -1, viewport = -1, pixel = -1, stage = -1, stageAlpha = -1,
        textureFactor = -1, alphaFunc = -1, alphaRef = -1, sampler = -1;
};

class FixedFunctionPrograms {
 public:
  FixedFunctionPrograms() = default;
  FixedFunctionPrograms(const FixedFunctionPrograms&) = delete;
  FixedFunctionPrograms& operator=(const FixedFunctionPrograms&) = delete;
  ~FixedFunctionPrograms();
  // The program for a stage 0 with or without a texture (the one without passes the diffuse colour
  // on and samples nothing), with or without the alpha test. Only the programs with the test may
  // discard: a shader that can discard makes the rasteriser test and write depth after shading
  // rather than before, so every hidden pixel would be shaded. Made on first use; null (and one log
  // record) when OpenGL refuses it.
  const FixedFunctionProgram* Get(bool textured, bool alphaTest = false);

 private:
  std::array<FixedFunctionProgram, 4> m_programs{};  // by textured + 2 * alpha test
  std::array<bool, 4> m_tried{};
};

}  // namespace platform::d3d9::gl
