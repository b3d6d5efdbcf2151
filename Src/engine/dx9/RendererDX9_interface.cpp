// The Direct3D 9 renderer's interface sprites: the objects every sprite shares (a unit quad, the
// effect "data/shaders/gui.fx" with its parameters, the quad's declaration), made for each device,
// and the drawing of one sprite from a constructed texture. Per-sprite values go into effect
// parameters only, so one static buffer serves every sprite.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ConstructedTexture.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

enum InterfaceParameter : size_t { kViewProjection, kPosSize, kTexParams, kTexSize, kColor, kTexture, kAngle, kZ };

// Two triangles over the unit square, {x, y, u, v} with the texture coordinate equal to the position.
constexpr float kQuad[6][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 0}};
constexpr uint32_t kQuadStride = sizeof kQuad[0];
static_assert(sizeof kQuad == 96);

d3d::Result MakeQuad(d3d::Device& device, std::shared_ptr<d3d::VertexBuffer>& quad) {
  const d3d::Result made = device.CreateVertexBuffer(sizeof kQuad, d3d::Usage::WriteOnly, 0, d3d::Pool::Managed, quad);
  if (d3d::Failed(made)) return made;
  void* bytes = nullptr;
  if (const d3d::Result locked = quad->Lock(0, 0, &bytes, 0); d3d::Failed(locked)) return locked;
  std::memcpy(bytes, kQuad, sizeof kQuad);
  return quad->Unlock();
}

// An ARGB colour as the effect's (red, green, blue, alpha), each byte over 255.
d3d::Vector4 ColourVector(uint32_t argb) {
  const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
  return d3d::Vector4{channel(16), channel(8), channel(0), channel(24)};
}

}  // namespace

const char* const RendererDX9::kInterfaceParameterNames[kInterfaceParameters] = {
    "mGUI_ViewProjection", "vPosSize", "vTexParams", "vTexSize", "vColor", "texGUI", "fAngle", "fZ"};

const char* RendererDX9::interfaceTechnique(int32_t blendType) {
  switch (blendType) {
    case 2:
      return "TechDefault";
    case 3:
      return "TechBlend";
    case 4:
      return "TechBlendSaveAlpha";
    case 5:
      return "TechVideo";
    case 7:
      return "TechModulateBlend";
    default:
      return nullptr;
  }
}

bool RendererDX9::placedSpriteDepth(const crvVec3& position, const STRIDE_FLOAT16& view,
                                    const STRIDE_FLOAT16& projection, float* depth) {
  const float in[4] = {position.x, position.y, position.z, 1.0f};
  float viewed[4];
  for (int c = 0; c < 4; ++c)
    viewed[c] = in[0] * view.m[c] + in[1] * view.m[4 + c] + in[2] * view.m[8 + c] + in[3] * view.m[12 + c];
  float clip[4];
  for (int c = 2; c < 4; ++c)
    clip[c] = viewed[0] * projection.m[c] + viewed[1] * projection.m[4 + c] + viewed[2] * projection.m[8 + c] +
              viewed[3] * projection.m[12 + c];
  if (!(clip[3] > 0.0f) || !std::isfinite(clip[2] / clip[3])) return false;
  *depth = clip[2] / clip[3];
  return true;
}

void RendererDX9::releaseInterface() {
  m_interfaceQuad.reset();
  m_interfaceEffect.reset();
  m_interfaceHandles.fill(0);
  m_interfaceDeclaration.reset();
}

d3d::Result RendererDX9::initializeInterface() {
  releaseInterface();
  if (m_device == nullptr) return d3d::Result::InvalidCall;
  d3d::Result result = MakeQuad(*m_device, m_interfaceQuad);
  if (d3d::Succeeded(result)) result = loadEffect(ShaderLoadRequest{kInterfaceEffectFile, &m_interfaceEffect, nullptr});
  for (size_t i = 0; d3d::Succeeded(result) && i < m_interfaceHandles.size(); ++i) {
    m_interfaceHandles[i] = m_interfaceEffect->GetParameterByName(0, kInterfaceParameterNames[i]);
    if (m_interfaceHandles[i] == 0) {
      crvLogOutputF(u"RendererDX9::initializeInterface: %s has no parameter %S", kInterfaceEffectFile,
                    kInterfaceParameterNames[i]);
      result = d3d::Result::Fail;
    }
  }
  if (d3d::Succeeded(result)) {
    constexpr d3d::VertexElement kElements[] = {{0, 0, d3d::DeclType::Float2, 0, d3d::DeclUsage::Position, 0},
                                                {0, 8, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                                d3d::kDeclarationEnd};
    result = m_device->CreateVertexDeclaration(kElements, m_interfaceDeclaration);
  }
  // Half-made objects would draw with missing parameters: all or nothing.
  if (d3d::Failed(result)) releaseInterface();
  return result;
}

void RendererDX9::drawInterface(const r_SpriteData* sprite, bool flat) {
  if (sprite == nullptr || !m_interfaceEffect || m_device == nullptr) return;
  const r_ConstructedTexture* constructed = constructedTexture(sprite->textureId);
  auto* texture = constructed != nullptr ? dynamic_cast<TextureDX9*>(constructed->texture.get()) : nullptr;
  const std::shared_ptr<d3d::BaseTexture> base = texture != nullptr ? texture->getD3DTexture() : nullptr;
  const auto image = std::dynamic_pointer_cast<d3d::Texture>(base);
  d3d::SurfaceDesc top;
  if (!image || d3d::Failed(image->GetLevelDesc(0, top)) || top.width == 0 || top.height == 0) return;
  // The technique first: a sprite that cannot be drawn leaves the device's states alone.
  const char* techniqueName = interfaceTechnique(sprite->blendType);
  const d3d::EffectHandle technique =
      techniqueName != nullptr ? m_interfaceEffect->GetTechniqueByName(techniqueName) : 0;
  if (technique == 0) {
    crvLogOutput(u"GUI GetTechniqueByName failed");
    return;
  }
  // A sprite placed in depth takes its point's depth in the scene's camera: the screen's own
  // projection would give a scene point's z ((z + 1) / 2), beyond the far plane for any z above 1,
  // and the sprite, clipped, would never show. A point behind the camera has no sprite.
  float depth = -1.0f;
  if (sprite->position.z > 0.0f && !flat &&
      !placedSpriteDepth(sprite->position, viewMatrix(), projectionMatrix(), &depth)) {
    return;
  }
  applyStateBlock(kScreenCopy);
  d3d::Effect& effect = *m_interfaceEffect;
  const auto handle = [this](InterfaceParameter p) { return m_interfaceHandles[p]; };
  // Pixel coordinates with y down.
  const d3d::Viewport viewport = m_device->GetViewport();
  const d3d::Matrix projection = d3d::MatrixOrthoOffCenterLH(0.0f, static_cast<float>(viewport.width),
                                                             static_cast<float>(viewport.height), 0.0f, -1.0f, 1.0f);
  effect.SetMatrix(handle(kViewProjection), d3d::MatrixTranspose(projection));
  const crvRectF& destination = sprite->destRect;
  effect.SetVector(handle(kPosSize),
                   d3d::Vector4{destination.left, destination.top, destination.right - destination.left,
                                destination.bottom - destination.top});
  const float textureWidth = static_cast<float>(top.width);
  const float textureHeight = static_cast<float>(top.height);
  const crvRectF& source = sprite->sourceRect;
  const float sourceWidth = source.right == 0.0f ? textureWidth : source.right - source.left;
  const float sourceHeight = source.bottom == 0.0f ? textureHeight : source.bottom - source.top;
  effect.SetVector(handle(kTexParams), d3d::Vector4{source.left, source.top, sourceWidth, sourceHeight});
  effect.SetVector(handle(kTexSize), d3d::Vector4{1.0f / textureWidth, 1.0f / textureHeight, 0.0f, 0.0f});
  effect.SetVector(handle(kColor), ColourVector(sprite->color));
  effect.SetFloat(handle(kAngle), sprite->angle);
  effect.SetTexture(handle(kTexture), image);
  effect.SetFloat(handle(kZ), depth);
  effect.SetTechnique(technique);
  m_device->SetStreamSource(0, m_interfaceQuad, 0, kQuadStride);
  m_device->SetVertexDeclaration(m_interfaceDeclaration);
  uint32_t passes = 0;
  if (d3d::Succeeded(effect.Begin(&passes, d3d::EffectFlags::DontSaveState))) {
    for (uint32_t pass = 0; pass < passes; ++pass) {
      effect.BeginPass(pass);
      m_device->DrawPrimitive(d3d::PrimitiveType::TriangleList, 0, 2);
      effect.EndPass();
    }
    effect.End();
  }
  applyStateBlock(kDefaults);
  // The blocks and the stream changed under the geometry slots' cache.
  forgetDrawingState();
}

}  // namespace crv
