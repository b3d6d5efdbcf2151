// Camera transform files as a mission's data brings them: any bytes give a transform whose
// values are the start values or finite numbers from the text.
#include <cmath>
#include <string_view>

#include "app/Camera/CameraTransformFile.h"
#include "fuzz/Support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const app::CameraTransform transform =
      app::ParseCameraTransform(std::string_view(reinterpret_cast<const char*>(data), size));
  for (float value : transform)
    if (!std::isfinite(value)) __builtin_trap();
  return 0;
}
