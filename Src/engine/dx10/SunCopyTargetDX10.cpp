/*
 * Measures how many pixels of the sun pass the depth test by drawing it into a private target and
 * counting non-zero bytes on the CPU. create must succeed first; it makes the objects that depend
 * on the back buffer and the copy effect. countSunPixels then sizes the read-back textures with
 * fitReadBack, lets the caller draw, has copyRectangle shrink the picture to the measured
 * rectangle, and maps the staging copy. The read-back textures are kept between measurements,
 * while a new create or a release drops them.
 */
#include "engine/dx10/SunCopyTargetDX10.h"

#include <array>
#include <utility>

#include "engine/dx10/DeviceHelpersDX10.h"
#include "engine/dx9/InterfaceSprites.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

constexpr d3d10::DxgiFormat kOneByte = d3d10::DxgiFormat::R8_Unorm;

d3d10::Texture2DDesc OneByteTexture(uint32_t width, uint32_t height) {
  d3d10::Texture2DDesc desc;
  desc.width = width;
  desc.height = height;
  desc.mipLevels = 1;
  desc.format = kOneByte;
  desc.sampleDesc = {1, 0};
  desc.usage = d3d10::Usage::Default;
  desc.bindFlags = d3d10::BindFlag::RenderTarget | d3d10::BindFlag::ShaderResource;
  return desc;
}

}  // namespace

void SunCopyTargetDX10::release() {
  m_target.reset();
  m_targetView.reset();
  m_resolved.reset();
  m_readView.reset();
  m_effect.reset();
  m_quad.reset();
  m_layout.reset();
  m_occlusion.reset();
  m_occlusionView.reset();
  m_staging.reset();
}

bool SunCopyTargetDX10::create(d3d10::Device& device, const d3d10::Texture2DDesc& backBuffer,
                               std::shared_ptr<d3d10::Effect> effect) {
  // Also drops the occlusion and staging textures, so nothing made on an earlier device is used
  // with this one.
  release();
  // The lambda gives every failure one way out, so a half-built set of members is released in a
  // single place below.
  const bool made = [&] {
    if (!effect || backBuffer.width == 0 || backBuffer.height == 0) return false;
    // A multisampled target is read through a resolve: such a texture binds as a target only.
    const bool multisampled = backBuffer.sampleDesc.count > 1;
    d3d10::Texture2DDesc desc = OneByteTexture(backBuffer.width, backBuffer.height);
    desc.sampleDesc = backBuffer.sampleDesc;
    if (multisampled) desc.bindFlags = d3d10::BindFlag::RenderTarget;
    if (d3d::Failed(device.CreateTexture2D(desc, nullptr, m_target)) ||
        d3d::Failed(device.CreateRenderTargetView(m_target, nullptr, m_targetView))) {
      return false;
    }
    // Sharing the pointer marks the single-sample case: copyRectangle resolves only when
    // m_resolved and m_target differ.
    m_resolved = m_target;
    if (multisampled) {
      // Read only: the resolve writes its texels, which reach the copy effect from there.
      d3d10::Texture2DDesc resolved = OneByteTexture(backBuffer.width, backBuffer.height);
      resolved.bindFlags = d3d10::BindFlag::ShaderResource;
      if (d3d::Failed(device.CreateTexture2D(resolved, nullptr, m_resolved))) return false;
    }
    if (d3d::Failed(device.CreateShaderResourceView(m_resolved, nullptr, m_readView))) return false;
    d3d10::BufferDesc quad;
    quad.byteWidth = sizeof kInterfaceQuad;
    quad.usage = d3d10::Usage::Immutable;
    quad.bindFlags = d3d10::BindFlag::VertexBuffer;
    const d3d10::SubresourceData vertices{kInterfaceQuad.data(), 0};
    if (d3d::Failed(device.CreateBuffer(quad, &vertices, m_quad))) return false;
    // The input layout is checked against a shader signature, so the pass that will draw the quad
    // has to supply it.
    const d3d10::EffectPass pass = effect->GetTechniqueByIndex(0).GetPassByIndex(0);
    d3d10::PassDesc passDesc;
    if (!pass.IsValid() || d3d::Failed(pass.GetDesc(passDesc))) return false;
    // Each vertex starts with a position of two floats, 8 bytes, which puts the texture coordinate
    // at offset 8.
    const d3d10::InputElementDesc elements[] = {
        {"POSITION", 0, d3d10::DxgiFormat::R32G32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
        {"TEXCOORD", 0, d3d10::DxgiFormat::R32G32_Float, 0, 8, d3d10::InputClass::PerVertex, 0}};
    if (d3d::Failed(device.CreateInputLayout(elements, 2, passDesc.inputSignature, m_layout))) return false;
    // Moved only now, as the pass above was still read through the parameter.
    m_effect = std::move(effect);
    return true;
  }();
  if (!made) release();
  return made;
}

// Textures that are large enough in both directions are kept, so a smaller rectangle costs no
// allocation. The new size is the requested one, not the larger of old and new: after 64x32, a
// request for 32x64 makes 32x64 textures, and going back to 64x32 makes them again.
bool SunCopyTargetDX10::fitReadBack(d3d10::Device& device, uint32_t width, uint32_t height) {
  if (m_occlusion) {
    const d3d10::Texture2DDesc had = m_occlusion->GetDesc();
    if (had.width < width || had.height < height) {
      m_occlusion.reset();
      m_occlusionView.reset();
    }
  }
  if (!m_occlusion) {
    // The old staging texture must go with the old target, because CopyResource needs both to have
    // the same size.
    m_staging.reset();
    if (d3d::Failed(device.CreateTexture2D(OneByteTexture(width, height), nullptr, m_occlusion)) ||
        d3d::Failed(device.CreateRenderTargetView(m_occlusion, nullptr, m_occlusionView))) {
      m_occlusion.reset();
      m_occlusionView.reset();
      return false;
    }
  }
  // The staging texture copies the occlusion target whole: it has that target's size.
  if (!m_staging) {
    d3d10::Texture2DDesc desc = m_occlusion->GetDesc();
    desc.usage = d3d10::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = d3d10::CpuAccess::Read;
    if (d3d::Failed(device.CreateTexture2D(desc, nullptr, m_staging))) {
      m_staging.reset();
      return false;
    }
  }
  return true;
}

bool SunCopyTargetDX10::copyRectangle(d3d10::Device& device, const SunRectangle& rectangle, uint32_t screenWidth,
                                      uint32_t screenHeight) {
  if (m_resolved != m_target &&
      d3d::Failed(device.ResolveSubresource(*m_resolved, 0, *m_target, 0, m_target->GetDesc().format))) {
    return false;
  }
  const uint32_t width = static_cast<uint32_t>(rectangle.width());
  const uint32_t height = static_cast<uint32_t>(rectangle.height());
  if (d3d::Failed(device.OMSetRenderTargets(1, &m_occlusionView, nullptr))) return false;
  // The occlusion target may be larger than the rectangle. The viewport keeps the picture in its
  // top left corner, the part that countSunPixels reads; texels outside it may be left from
  // earlier measurements.
  const d3d10::ViewportDesc viewport{0, 0, width, height, 0.0f, 1.0f};
  device.RSSetViewports(1, &viewport);
  // Maps x and y from 0 to 1 onto the whole viewport, with y = 0 at the top.
  const d3d::Matrix unit = d3d::MatrixOrthoOffCenterLH(0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  std::array<float, 16> projection{};
  // Flattens the matrix row by row: i = 6 takes m[1][2].
  for (int i = 0; i < 16; ++i) projection[static_cast<size_t>(i)] = unit.m[i / 4][i % 4];
  const auto share = [](int32_t value, uint32_t whole) { return static_cast<float>(value) / static_cast<float>(whole); };
  // The rectangle as fractions of the screen: left 200, top 300, width 100 and height 60 on
  // 800x600 give 0.25, 0.5, 0.125 and 0.1.
  const std::array<float, 4> texParams{share(rectangle.left, screenWidth), share(rectangle.top, screenHeight),
                                       share(rectangle.width(), screenWidth), share(rectangle.height(), screenHeight)};
  m_effect->GetVariableByName("mWorldViewProjection").AsMatrix().SetMatrix(projection);
  m_effect->GetVariableByName("g_vTexParams").AsVector().SetFloatVector(texParams);
  m_effect->GetVariableByName("ColorTexture").AsShaderResource().SetResource(m_readView);
  const uint32_t stride = kInterfaceQuadStride;
  const uint32_t offset = 0;
  device.IASetInputLayout(m_layout);
  device.IASetVertexBuffers(0, 1, &m_quad, &stride, &offset);
  device.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  // Apply passes the variables set above to the device, so it comes after them and before the
  // draw. The six vertices form two triangles.
  const bool drawn = d3d::Succeeded(m_effect->GetTechniqueByIndex(0).GetPassByIndex(0).Apply(0)) &&
                     d3d::Succeeded(device.Draw(6, 0));
  // The copy target is a target again in the next frame: the effect lets go of it.
  m_effect->GetVariableByName("ColorTexture").AsShaderResource().SetResource(nullptr);
  return drawn;
}

std::optional<uint32_t> SunCopyTargetDX10::countSunPixels(d3d10::Device& device, const SunRectangle& rectangle,
                                                          uint32_t screenWidth, uint32_t screenHeight,
                                                          const std::function<void()>& drawSun) {
  if (!ready() || rectangle.width() <= 0 || rectangle.height() <= 0 || screenWidth == 0 || screenHeight == 0) {
    return std::nullopt;
  }
  const uint32_t width = static_cast<uint32_t>(rectangle.width());
  const uint32_t height = static_cast<uint32_t>(rectangle.height());
  // Done before any target is bound, so a failure here leaves the device's output state untouched.
  if (!fitReadBack(device, width, height)) return std::nullopt;
  {
    // The block ends before the read-back, and its early returns also pass through this object's
    // destructor, so the caller's output state comes back on those paths too.
    SavedOutputDX10 saved(device);
    // The depth buffer is fetched as an argument, before the call replaces the current binding.
    if (d3d::Failed(device.OMSetRenderTargets(1, &m_targetView, device.OMGetDepthStencil()))) return std::nullopt;
    device.ClearRenderTargetView(*m_targetView, {0.0f, 0.0f, 0.0f, 0.0f});
    drawSun();
    if (!copyRectangle(device, rectangle, screenWidth, screenHeight)) return std::nullopt;
  }
  if (d3d::Failed(device.CopyResource(*m_staging, *m_occlusion))) return std::nullopt;
  d3d10::MappedSubresource mapped;
  if (d3d::Failed(m_staging->Map(0, d3d10::MapType::Read, 0, mapped)) || mapped.data == nullptr) {
    return std::nullopt;
  }
  // Rows are rowPitch bytes apart, which can be more than width, both through padding and because
  // the staging texture may be wider than the rectangle.
  const uint32_t count = CountDrawnPixels(static_cast<const uint8_t*>(mapped.data), mapped.rowPitch, width, height);
  m_staging->Unmap(0);
  return count;
}

}  // namespace crv
