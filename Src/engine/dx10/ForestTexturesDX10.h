#pragma once
// The pictures of a forest group on Direct3D 10: views of picture files, each file read once (the
// started renderer's reading, which refuses what this build does not load, or, on a device of
// the caller's own, the engine file system), and views of one colour.
// Rules: main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/D3D10/D3D10Device.h"

namespace crv {

class ForestTexturesDX10 {
 public:
  // The view of the file; null (and not asked again) when it does not load.
  std::shared_ptr<platform::d3d10::ShaderResourceView> file(platform::d3d10::Device& device, bool ownDevice,
                                                            const std::string& path);
  // A 4 x 4 texture of the colour (0xRRGGBBAA); null when the device refuses it.
  std::shared_ptr<platform::d3d10::ShaderResourceView> solid(platform::d3d10::Device& device, uint32_t rgba);
  void release() { m_views.clear(); }

 private:
  std::map<std::string, std::shared_ptr<platform::d3d10::ShaderResourceView>> m_views;
};

}  // namespace crv
