#pragma once
// What an effect's object variables get for a body about to be drawn, the same for both graphics
// interfaces (only the device calls that write a value differ: a ParameterSink): the node's
// combined matrix as World and with the camera's view and projection as WorldViewProjection, the
// water camera's haze and reflection matrices, the node's bone matrices (both arrays), blend
// weight, vectors and material colours, the body's gloss, the parameter set's colour (white
// without a set) and constants, the grass motion.
// Rules: main thread (the scene's).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvQuat.h"
#include "engine/dx9/EffectSemantics.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {

class GeometryBody;
class Renderer;

// The device side of a binder: whether the effect has a semantic, and the writes.
class ParameterSink {
 public:
  using Semantic = EffectSemantics::Semantic;
  virtual ~ParameterSink() = default;
  virtual bool has(Semantic semantic) const = 0;
  virtual void matrix(Semantic semantic, const platform::d3d9::Matrix& value) = 0;
  virtual void vector(Semantic semantic, const platform::d3d9::Vector4& value) = 0;
  virtual void scalar(Semantic semantic, float value) = 0;
  virtual void integer(Semantic semantic, int32_t value) = 0;
  virtual void matrices(Semantic semantic, const platform::d3d9::Matrix* values, uint32_t count) = 0;
  virtual void vectors(Semantic semantic, const platform::d3d9::Vector4* values, uint32_t count) = 0;
};

// Reused per body, so a frame of bodies does not allocate (display-only, never saved).
struct ObjectParameterScratch {
  std::vector<platform::d3d9::Matrix> bones;
  std::vector<platform::d3d9::Matrix> previousBones;
  std::vector<platform::d3d9::Vector4> constants;
};

// Writes the object variables the sink has for the body (nothing for a body without node).
void writeObjectParameters(const GeometryBody& body, const Renderer& renderer, ParameterSink& sink,
                           ObjectParameterScratch& scratch);

namespace effectvalues {
// Engine records as the effects' matrices (rows one after the other) and vectors.
inline platform::d3d9::Matrix MatrixOf(const float* rowByRow) {
  platform::d3d9::Matrix out;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = rowByRow[i];
  return out;
}

inline platform::d3d9::Matrix MatrixOf(const STRIDE_FLOAT16& m) { return MatrixOf(m.m); }

// A pose as a row-vector matrix: the axes are the rows, the translation the last one.
inline platform::d3d9::Matrix MatrixOf(const crvMat34& pose) {
  platform::d3d9::Matrix out;
  const crvVec3* rows[4] = {&pose.x, &pose.y, &pose.z, &pose.translation};
  for (int r = 0; r < 4; ++r) {
    out.m[r][0] = rows[r]->x;
    out.m[r][1] = rows[r]->y;
    out.m[r][2] = rows[r]->z;
    out.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  return out;
}

inline platform::d3d9::Vector4 VectorOf(const float* v) { return {v[0], v[1], v[2], v[3]}; }
inline platform::d3d9::Vector4 VectorOf(const std::array<float, 4>& v) { return {v[0], v[1], v[2], v[3]}; }
inline platform::d3d9::Vector4 VectorOf(const crvQuat& q) { return {q.x, q.y, q.z, q.w}; }
}  // namespace effectvalues

}  // namespace crv
