/*
 * Supplies shader resource views for picture files and plain colours, and keeps them in one map so
 * that a repeated request returns the same view. The key is the path or colour alone, without the
 * device, so release() has to come before a switch to another device.
 */
#include "engine/dx10/ForestTexturesDX10.h"

#include <array>
#include <span>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/dx10/RendererDX9.h"
#include "platform/D3D10/D3DX10Texture.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

// The engine call fills in an array that this function must delete, on failure as well as after
// the copy. A result of zero or less, a null array or an empty size gives a null view.
std::shared_ptr<d3d10::ShaderResourceView> FromEngineFile(d3d10::Device& device, const std::u16string& name) {
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (EngineServices::callHeld<&EngineServices::getFile>(u"getFile(in_file_name,out_pBuffer,out_i_size)", name.c_str(),
                                                         &bytes, &size) <= 0 ||
      bytes == nullptr || size <= 0) {
    delete[] bytes;
    return nullptr;
  }
  const std::vector<uint8_t> image(bytes, bytes + size);
  delete[] bytes;
  std::shared_ptr<d3d10::ShaderResourceView> view;
  if (d3d10::CreateShaderResourceViewFromMemory(device, image, nullptr, view) != d3d10::Result::Ok) view.reset();
  return view;
}

}  // namespace

std::shared_ptr<d3d10::ShaderResourceView> ForestTexturesDX10::file(d3d10::Device& device, bool ownDevice,
                                                                    const std::string& path) {
  const auto found = m_views.find(path);
  if (found != m_views.end()) return found->second;
  const std::u16string name(toWideTemp(path.c_str()));
  // When the started renderer is absent or of another type, the pointer is null and the file is
  // read through the engine on the given device instead.
  auto* renderer = ownDevice ? nullptr : dynamic_cast<RendererDX9*>(Renderer::instance());
  std::shared_ptr<d3d10::ShaderResourceView> view =
      renderer != nullptr ? renderer->createShaderResourceViewFromFile(name.c_str(), 0) : FromEngineFile(device, name);
  // A null view is stored as well, which is what stops a second read; only release() allows
  // another try.
  m_views[path] = view;
  return view;
}

std::shared_ptr<d3d10::ShaderResourceView> ForestTexturesDX10::solid(d3d10::Device& device, uint32_t rgba) {
  // Colours share the map with paths, so the '#' sets them apart: 0x000000FF is kept as "#255".
  const std::string key = "#" + std::to_string(rgba);
  const auto found = m_views.find(key);
  if (found != m_views.end()) return found->second;
  // Red first, as the format stores it.
  const std::array<uint8_t, 4> texel = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                        static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
  // 0xFF800040 becomes the bytes FF, 80, 00, 40; sixteen copies fill the 4 x 4 texels, 64 bytes
  // with 4 * 4 = 16 to a row.
  std::vector<uint8_t> texels;
  for (int i = 0; i < 16; ++i) texels.insert(texels.end(), texel.begin(), texel.end());
  d3d10::Texture2DDesc desc;
  desc.width = desc.height = 4;
  desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
  desc.usage = d3d10::Usage::Immutable;
  desc.bindFlags = d3d10::BindFlag::ShaderResource;
  const d3d10::SubresourceData initial{texels.data(), 16};
  std::shared_ptr<d3d10::Texture2D> texture;
  std::shared_ptr<d3d10::ShaderResourceView> view;
  if (device.CreateTexture2D(desc, &initial, texture) != d3d10::Result::Ok ||
      device.CreateShaderResourceView(texture, nullptr, view) != d3d10::Result::Ok) {
    view.reset();
  }
  m_views[key] = view;
  return view;
}

}  // namespace crv
