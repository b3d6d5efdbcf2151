// Camera files as a mission's or the cinematic camera's data brings them: any bytes give, in each
// of the three layouts, values that are the start values or finite numbers from the text.
#include <cmath>
#include <string_view>

#include "app/Camera/CameraTransformFile.h"
#include "fuzz/Support/FuzzTarget.h"

namespace {

void CheckFinite(const app::CameraTransform& transform) {
  for (float value : transform)
    if (!std::isfinite(value)) __builtin_trap();
}

void CheckFinite(const crvVec3& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckFinite(app::ParseCameraTransform(text));
  for (bool withOrigin : {false, true}) {
    const app::CameraKeysFile keys = app::ParseCameraKeys(text, withOrigin);
    CheckFinite(keys.origin);
    // Every key takes fourteen tokens of the text.
    if (keys.keys.size() * 14 > size) __builtin_trap();
    for (const app::CameraTransform& key : keys.keys) CheckFinite(key);
  }
  const app::CameraPoseFile pose = app::ParseCameraPose(text);
  CheckFinite(pose.origin);
  CheckFinite(pose.pose);
  return 0;
}
