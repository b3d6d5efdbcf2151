// crv::crvShellHoleMap's picture of forbidden ground: the file's bytes decoded by the renderer on
// its device into one float a texel, exactly one texel a map cell.
#include <memory>
#include <span>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/crvShellHoleMap.h"

namespace crv {
namespace {

// A map extent in whole cells: truncated toward zero; nothing for a negative, non-finite or
// oversized one.
bool CellCount(float extent, int32_t& out) {
  if (!(extent >= 0.0f && extent < 2147483648.0f)) return false;
  out = static_cast<int32_t>(extent);
  return true;
}

}  // namespace

bool crvShellHoleMap::setupShellHoleMap(const char16_t* path) {
  float extentX = 0.0f;
  float extentZ = 0.0f;
  crv::EngineServices::callHeld<&crv::EngineServices::getMapDimensions>(u"getMapDimensions( x, z )", &extentX,
                                                                        &extentZ);
  int32_t width = 0;
  int32_t height = 0;
  if (!CellCount(extentX, width) || !CellCount(extentZ, height)) {
    crvLogOutput(u"crvShellHoleMap::setupShellHoleMap: the map's size is refused (negative, not finite or too large)");
    resize(0, 0);
    return false;
  }
  if (!resize(width, height)) return false;
  if (path == nullptr) return false;
  const crv::FileContents file = crv::EngineServices::readHeldFile(path);
  if (!file) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: cannot read %s", path);
    return false;
  }
  Renderer* renderer = Renderer::instance();
  std::vector<float> texels;
  Renderer::MaskPictureFailure failure = Renderer::MaskPictureFailure::None;
  if (renderer == nullptr ||
      !renderer->readMaskTexels(file.bytes(), width, height, texels, &failure)) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: no Direct3D 9 device to decode %s", path);
    return false;
  }
  if (width == 0 || height == 0) {
    // Nothing to decode into: an empty map takes the picture as applied.
    return true;
  }
  if (failure == Renderer::MaskPictureFailure::NotAPicture) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: %s is not a picture D3DX reads", path);
    return false;
  }
  if (failure == Renderer::MaskPictureFailure::WrongTexels) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: %s did not decode to %d x %d float texels", path, width,
                  height);
    return false;
  }
  if (!applyPicture(texels)) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: the texels of %s cannot be read", path);
    return false;
  }
  return true;
}

}  // namespace crv
