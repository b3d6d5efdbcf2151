// The saved form of the renderer's light and shadow settings: the sun light camera as an
// identified value (others may refer to it), then the shadow mode and the settings in a fixed
// order. The two shadow matrices and the reserved distance are derived each frame and not stored.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Scene/SunLightCamera.h"

namespace crv {

void SunLightCamera::serialize(kv::Archive& ar) {
  archive::identified(ar, *m_camera);
  archive::enumMember(ar, shadowMode);
  archive::value(ar, sunAngles[0]);
  archive::value(ar, sunAngles[1]);
  archive::value(ar, reservedValue);
  archive::value(ar, shadowsOffset);
  archive::ulong32(ar, shadowMapSize);
  archive::embedded(ar, sceneCentre);
  archive::value(ar, sceneRadius);
  crvQuat scene{inverseSceneSizeX, inverseSceneSizeZ, shadowDarkMin, shadowTexelSize};
  archive::embedded(ar, scene);
  archive::value(ar, shadowDistance);
  archive::embedded(ar, shadowCentre);
  archive::fixedArray(ar, shadowTextureMatrix.data(), static_cast<int32_t>(shadowTextureMatrix.size()));
  archive::embedded(ar, sunLightDiffuse);
  archive::embedded(ar, sunLightAmbient);
  archive::embedded(ar, shadowLightAmbient);
  archive::embedded(ar, sceneBoxMin);
  archive::embedded(ar, sceneBoxMax);
  if (!ar.IsLoading() || ar.Failed()) return;
  inverseSceneSizeX = scene.x;
  inverseSceneSizeZ = scene.y;
  shadowDarkMin = scene.z;
  shadowTexelSize = scene.w;
}

}  // namespace crv
