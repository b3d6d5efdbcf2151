// The Direct3D 10 renderer's screenshots: the swap chain's back buffer saved as BMP (code 0), JPEG
// (1) or DDS (2) under a given name or the next free "screen%05d" one. Code 0 under a given name
// ending in ".tga" (the console's, the input script's and -screenshot's code for that name) is
// saved as TGA, as the Direct3D 9 program saves it: 24 bits, the back buffer's alpha (which the
// interface's blending leaves below 255 in places) dropped. A multisampled back buffer cannot be
// saved as it is; it is resolved into a single-sample copy first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ScreenshotFormat.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/ScreenshotNames.h"
#include "platform/D3D10/D3DX10Texture.h"
#include "platform/D3D10/Dxgi.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/System/Files.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

const char* ScreenshotExtension(int32_t format) {
  switch (format) {
    case 0: return "bmp";
    case 1: return "jpg";
    case 2: return "dds";
    default: return nullptr;
  }
}

d3d10::ImageFileFormat ScreenshotFileFormat(int32_t format) {
  switch (format) {
    case 0: return d3d10::ImageFileFormat::Bmp;
    case 2: return d3d10::ImageFileFormat::Dds;
    default: return d3d10::ImageFileFormat::Jpg;
  }
}

// The D3DX 10 file formats have no TGA: the texture's pixels (its DDS) are written as one.
d3d::Result SaveTga(d3d10::Device& device, const d3d10::Texture2D& texture, const std::string& path) {
  std::vector<uint8_t> dds;
  if (const d3d::Result saved = d3d10::SaveTextureToMemory(device, texture, d3d10::ImageFileFormat::Dds, dds);
      d3d::Failed(saved)) {
    return saved;
  }
  std::optional<d3d::Image> image = d3d::ReadDds(dds);
  if (!image) return d3d::Result::Fail;
  if (image->format == d3d::Format::A8B8G8R8) image->format = d3d::Format::X8B8G8R8;
  if (image->format == d3d::Format::A8R8G8B8) image->format = d3d::Format::X8R8G8B8;
  const std::vector<uint8_t> bytes = d3d::WriteImage(d3d::ImageFileFormat::Tga, *image);
  if (bytes.empty() ||
      !platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return d3d::Result::Fail;
  }
  return d3d::Result::Ok;
}

}  // namespace

int32_t RendererDX9::saveScreen(const char16_t* file, int32_t format) {
  const char* extension = ScreenshotExtension(format);
  if (extension == nullptr) {
    crvLogOutputF(u"RendererDX9::saveScreen: no screenshot format %i", format);
    return 0;
  }
  d3d10::SwapChain* chain = m_framework ? m_framework->GetDXGISwapChain() : nullptr;
  if (m_device == nullptr || chain == nullptr) {
    crvLogOutput(u"RendererDX9::saveScreen: no device");
    return 0;
  }
  const std::optional<std::string> path = ScreenshotPath(m_screenshotFolder, file, extension);
  if (!path) return 0;
  std::shared_ptr<d3d10::Texture2D> backBuffer;
  if (d3d::Failed(chain->GetBuffer(0, backBuffer)) || !backBuffer) {
    crvLogOutput(u"RendererDX9::saveScreen: no back buffer to save");
    return 0;
  }
  const d3d10::ImageFileFormat fileFormat = ScreenshotFileFormat(format);
  const bool tga = format == 0 && file != nullptr && ScreenshotFormatOf(file) == 0;
  const auto save = [&](const d3d10::Texture2D& texture) {
    return tga ? SaveTga(*m_device, texture, *path) : d3d10::SaveTextureToFile(*m_device, texture, fileFormat, *path);
  };
  if (d3d::Succeeded(save(*backBuffer))) return 1;
  d3d10::Texture2DDesc desc = backBuffer->GetDesc();
  if (desc.sampleDesc.count <= 1) return 0;
  desc.sampleDesc = {};
  desc.bindFlags = 0;
  std::shared_ptr<d3d10::Texture2D> resolved;
  if (d3d::Failed(m_device->CreateTexture2D(desc, nullptr, resolved)) || !resolved ||
      d3d::Failed(m_device->ResolveSubresource(*resolved, 0, *backBuffer, 0, desc.format)) ||
      d3d::Failed(save(*resolved))) {
    crvLogOutput(u"RendererDX9::saveScreen: the resolved back buffer could not be saved");
    return 0;
  }
  return 1;
}

}  // namespace crv
