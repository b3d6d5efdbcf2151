/*
 * Holds the one adapter configuration of the process and answers whether a format or mode is in a
 * list. Setting and resetting assign over the same object that the getter refers to, so a
 * reference obtained earlier shows the new values. The two list checks work on whatever record or
 * list they are handed, not on the shared one.
 */
#include "platform/D3D9/D3D9Configuration.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

// Built from the defaults on the first call, so a configuration can be set or read without a
// separate start-up step.
AdapterConfiguration& Current() {
  static AdapterConfiguration configuration = DefaultAdapterConfiguration();
  return configuration;
}

}  // namespace

AdapterConfiguration DefaultAdapterConfiguration() {
  AdapterConfiguration c;
  // The 4:3, 5:4 and 16:10 sizes and the wide screens' 16:9 ones.
  static constexpr uint32_t kSizes[][2] = {{640, 480},   {800, 600},  {1024, 768},  {1152, 864},  {1280, 720},
                                           {1280, 800},  {1280, 1024}, {1366, 768},  {1600, 900},  {1600, 1200},
                                           {1920, 1080}, {1920, 1200}};
  for (const Format format : {Format::X8R8G8B8, Format::R5G6B5}) {
    for (const auto& size : kSizes) {
      // Gives 12 sizes x 2 rates x 2 formats = 48 modes: all X8R8G8B8 ones first, and 60 Hz before
      // 75 Hz within a size.
      for (const uint32_t rate : {60u, 75u}) c.displayModes.push_back({size[0], size[1], rate, format});
    }
  }
  c.textureFormats = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8, Format::R5G6B5, Format::A1R5G5B5,
                      Format::A4R4G4B4, Format::A8, Format::L8, Format::A8L8, Format::G16R16, Format::A16B16G16R16,
                      Format::R16F, Format::G16R16F, Format::A16B16G16R16F, Format::R32F, Format::G32R32F,
                      Format::A32B32G32R32F, Format::DXT1, Format::DXT2, Format::DXT3, Format::DXT4, Format::DXT5};
  c.renderTargetFormats = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R5G6B5, Format::R16F, Format::R32F,
                           Format::G16R16F, Format::A16B16G16R16F, Format::A32B32G32R32F};
  c.depthStencilFormats = {Format::D24S8, Format::D24X8, Format::D16, Format::D32};
  c.vertexTextureFormats = {Format::R32F, Format::A32B32G32R32F};
  c.multisampleTypes = {{MultisampleType::None, 1}, {MultisampleType::NonMaskable, 4}, {MultisampleType::Samples2, 1},
                        {MultisampleType::Samples4, 1}, {MultisampleType::Samples8, 1}};
  return c;
}

void SetAdapterConfiguration(const AdapterConfiguration& configuration) { Current() = configuration; }
const AdapterConfiguration& GetAdapterConfiguration() { return Current(); }
void ResetAdapterConfiguration() { Current() = DefaultAdapterConfiguration(); }

bool ListsFormat(const std::vector<Format>& formats, Format format) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Size and format must match exactly. Against the default list, 1024x768 X8R8G8B8 passes at 75 Hz
// or with rate 0, but not at 85 Hz.
bool ListsMode(const AdapterConfiguration& configuration, const DisplayMode& mode) {
  return std::any_of(configuration.displayModes.begin(), configuration.displayModes.end(), [&](const DisplayMode& m) {
    return m.width == mode.width && m.height == mode.height && m.format == mode.format &&
           (mode.refreshRate == 0 || m.refreshRate == mode.refreshRate);
  });
}

}  // namespace platform::d3d9
