// The Direct3D 10 renderer's screenshots: the swap chain's back buffer saved as BMP (code 0), JPEG
// (1) or DDS (2) under a given name or the next free "screen%05d" one. A multisampled back buffer
// cannot be saved as it is; it is resolved into a single-sample copy first.
#include <memory>
#include <optional>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/ScreenshotNames.h"
#include "platform/D3D10/D3DX10Texture.h"
#include "platform/D3D10/Dxgi.h"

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
  if (d3d::Succeeded(d3d10::SaveTextureToFile(*m_device, *backBuffer, fileFormat, *path))) return 1;
  d3d10::Texture2DDesc desc = backBuffer->GetDesc();
  if (desc.sampleDesc.count <= 1) return 0;
  desc.sampleDesc = {};
  desc.bindFlags = 0;
  std::shared_ptr<d3d10::Texture2D> resolved;
  if (d3d::Failed(m_device->CreateTexture2D(desc, nullptr, resolved)) || !resolved ||
      d3d::Failed(m_device->ResolveSubresource(*resolved, 0, *backBuffer, 0, desc.format)) ||
      d3d::Failed(d3d10::SaveTextureToFile(*m_device, *resolved, fileFormat, *path))) {
    crvLogOutput(u"RendererDX9::saveScreen: the resolved back buffer could not be saved");
    return 0;
  }
  return 1;
}

}  // namespace crv
