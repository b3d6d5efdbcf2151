#include "engine/dx9/MaskPictureDX9.h"

#include <cstring>
#include <memory>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXTexture.h"

namespace crv {
namespace {

namespace d3d9 = platform::d3d9;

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

bool ReadMaskTexelsDX9(d3d9::Device* device, std::span<const uint8_t> picture, int32_t width, int32_t height,
                       std::vector<float>& texels, Renderer::MaskPictureFailure* failure) {
  texels.clear();
  if (failure != nullptr) *failure = Renderer::MaskPictureFailure::None;
  if (device == nullptr) return false;
  // Nothing to decode into.
  if (width < 1 || height < 1) return true;
  std::shared_ptr<d3d9::Texture> texture;
  const d3d9::Result decoded = d3d9::CreateTextureFromFileInMemoryEx(
      *device, picture, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, d3d9::Format::R32F,
      d3d9::Pool::SystemMemory, d3d9::Filter::Linear, d3d9::kDefault, 0, nullptr, texture);
  if (d3d9::Failed(decoded) || texture == nullptr) {
    if (failure != nullptr) *failure = Renderer::MaskPictureFailure::NotAPicture;
    return true;
  }
  d3d9::SurfaceDesc desc;
  if (d3d9::Failed(texture->GetLevelDesc(0, desc)) || desc.format != d3d9::Format::R32F ||
      desc.width != static_cast<uint32_t>(width) || desc.height != static_cast<uint32_t>(height)) {
    // The device clamps sizes to its maximum and may lack the format: such a texture does not
    // map one texel to a cell.
    if (failure != nullptr) *failure = Renderer::MaskPictureFailure::WrongTexels;
    return true;
  }
  texels = ReadTexels(*texture, width, height);
  return true;
}

}  // namespace crv
