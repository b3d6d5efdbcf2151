// The saved form of the frame values both device back ends keep, after their renderer's
// registries: the first-pass flag, the shadow matrices, the light and cloud values and the
// frame's view and projection.
#include <cstring>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/dx9/FrameShaderValues.h"

namespace crv {
namespace {

template <size_t N>
void archiveFloats(kv::Archive& ar, float (&values)[N]) {
  static_assert(N == 4 || N == 16);
  if constexpr (N == 4) {
    D3DXVECTOR4 v{values[0], values[1], values[2], values[3]};
    archive::embedded(ar, v);
    if (ar.IsLoading() && !ar.Failed()) {
      values[0] = v.x;
      values[1] = v.y;
      values[2] = v.z;
      values[3] = v.w;
    }
  } else {
    D3DXMATRIX m;
    std::memcpy(m.m, values, sizeof values);
    archive::embedded(ar, m);
    if (ar.IsLoading() && !ar.Failed()) std::memcpy(values, m.m, sizeof values);
  }
}

}  // namespace

void archiveFrameValues(kv::Archive& ar, FrameShaderValues& values, bool& firstPass, float (&view)[16],
                        float (&projection)[16]) {
  archive::value(ar, firstPass);
  archiveFloats(ar, values.shadowProjMatrix);
  archiveFloats(ar, values.shadowScaleMatrix);
  archiveFloats(ar, values.cameraProjectedPosition);
  archiveFloats(ar, values.sunLightDirection);
  archiveFloats(ar, values.globalAmbient);
  archiveFloats(ar, values.globalShadowAmbient);
  archiveFloats(ar, values.globalDiffuse);
  archiveFloats(ar, values.cloudShiftVec);
  archiveFloats(ar, values.cloudsParams);
  archiveFloats(ar, view);
  archiveFloats(ar, projection);
}

}  // namespace crv
