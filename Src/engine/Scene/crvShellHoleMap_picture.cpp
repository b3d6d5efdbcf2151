// crv::crvShellHoleMap's picture of forbidden ground: the file's bytes decoded by D3DX on the
// renderer's Direct3D 9 device into one float a texel, exactly one texel a map cell.
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXTexture.h"

namespace crv {
namespace {

namespace d3d9 = platform::d3d9;

// A map extent in whole cells: truncated toward zero; nothing for a negative, non-finite or
// oversized one.
bool CellCount(float extent, int32_t& out) {
  if (!(extent >= 0.0f && extent < 2147483648.0f)) return false;
  out = static_cast<int32_t>(extent);
  return true;
}

// The texels of the texture's top level, row by row from the top; empty when it cannot be read.
std::vector<float> ReadTexels(d3d9::Texture& texture, int32_t width, int32_t height) {
  std::vector<float> values;
  d3d9::LockedRect locked;
  if (d3d9::Failed(texture.LockRect(0, locked, nullptr, d3d9::LockFlags::ReadOnly)) || locked.bits == nullptr) {
    return values;
  }
  values.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const auto* bytes = static_cast<const uint8_t*>(locked.bits);
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(values.data() + static_cast<size_t>(row) * static_cast<size_t>(width),
                bytes + static_cast<size_t>(row) * static_cast<size_t>(locked.pitch),
                static_cast<size_t>(width) * sizeof(float));
  }
  texture.UnlockRect(0);
  return values;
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
  uint8_t* raw = nullptr;
  int32_t size = 0;
  crv::EngineServices::callHeld<&crv::EngineServices::getFile>(u"getFile(in_file_name,out_pBuffer,out_i_size)", path,
                                                               &raw, &size);
  const std::unique_ptr<uint8_t[]> bytes(raw);
  if (bytes == nullptr || size < 1) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: cannot read %s", path);
    return false;
  }
  Renderer* renderer = Renderer::instance();
  std::vector<float> texels;
  if (renderer != nullptr && renderer->readMaskTexels(std::span<const uint8_t>(bytes.get(), static_cast<size_t>(size)),
                                                      width, height, texels)) {
    // A back end that reads the picture itself (through a staging texture).
    if (width == 0 || height == 0) return true;
    if (!applyPicture(texels)) {
      crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: the texels of %s cannot be read", path);
      return false;
    }
    return true;
  }
  auto* device = renderer != nullptr ? static_cast<d3d9::Device*>(renderer->getDevice()) : nullptr;
  if (device == nullptr) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: no Direct3D 9 device to decode %s", path);
    return false;
  }
  if (width == 0 || height == 0) {
    // Nothing to decode into: an empty map takes the picture as applied.
    return true;
  }
  std::shared_ptr<d3d9::Texture> texture;
  const d3d9::Result decoded = d3d9::CreateTextureFromFileInMemoryEx(
      *device, std::span<const uint8_t>(bytes.get(), static_cast<size_t>(size)), static_cast<uint32_t>(width),
      static_cast<uint32_t>(height), 1, 0, d3d9::Format::R32F, d3d9::Pool::SystemMemory, d3d9::Filter::Linear,
      d3d9::kDefault, 0, nullptr, texture);
  if (d3d9::Failed(decoded) || texture == nullptr) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: %s is not a picture D3DX reads", path);
    return false;
  }
  d3d9::SurfaceDesc desc;
  if (d3d9::Failed(texture->GetLevelDesc(0, desc)) || desc.format != d3d9::Format::R32F ||
      desc.width != static_cast<uint32_t>(width) || desc.height != static_cast<uint32_t>(height)) {
    // The device clamps sizes to its maximum and may lack the format: such a texture does not
    // map one texel to a cell.
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: %s did not decode to %d x %d float texels", path, width,
                  height);
    return false;
  }
  if (!applyPicture(ReadTexels(*texture, width, height))) {
    crvLogOutputF(u"crvShellHoleMap::setupShellHoleMap: the texels of %s cannot be read", path);
    return false;
  }
  return true;
}

}  // namespace crv
