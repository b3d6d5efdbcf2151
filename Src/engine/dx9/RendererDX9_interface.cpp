// The Direct3D 9 renderer's interface sprites: the objects every sprite shares (a unit quad, the
// effect "data/shaders/gui.fx" with its parameters, the quad's declaration), made for each device,
// and the drawing of one sprite from a constructed texture. Per-sprite values go into effect
// parameters only, so one static buffer serves every sprite.
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ConstructedTexture.h"
#include "engine/dx9/InterfaceSprites.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The managed pool keeps a system-memory copy of the buffer, so the quad outlives a device reset
// without being filled again. If the lock or unlock fails, quad already holds a buffer whose
// content can't be relied on; the caller has to drop it, as initializeInterface does.
d3d::Result MakeQuad(d3d::Device& device, std::shared_ptr<d3d::VertexBuffer>& quad) {
  const d3d::Result made =
      device.CreateVertexBuffer(sizeof kInterfaceQuad, d3d::Usage::WriteOnly, 0, d3d::Pool::Managed, quad);
  if (d3d::Failed(made)) return made;
  void* bytes = nullptr;
  // Offset 0 with size 0 locks the whole buffer.
  if (const d3d::Result locked = quad->Lock(0, 0, &bytes, 0); d3d::Failed(locked)) return locked;
  std::memcpy(bytes, kInterfaceQuad.data(), sizeof kInterfaceQuad);
  return quad->Unlock();
}

// Names, handles and the InterfaceVariable enumerators share one numbering: initializeInterface
// fills handle i from name i, and drawInterface looks it up by enumerator. A new variable has to
// extend them together.
static_assert(kInterfaceVariables == 8, "one handle a variable");

d3d::Vector4 Vector(const std::array<float, 4>& value) { return {value[0], value[1], value[2], value[3]}; }

}  // namespace

// May run when nothing is held. The handles are cleared with the effect because a parameter handle
// has meaning only for the effect that gave it.
void RendererDX9::releaseInterface() {
  m_interfaceQuad.reset();
  m_interfaceEffect.reset();
  m_interfaceHandles.fill(0);
  m_interfaceDeclaration.reset();
}

// Each step runs only while result is a success, so the first failure skips the rest and is the
// value returned. The old objects are dropped before the device test: a call without a device
// still leaves the set empty.
d3d::Result RendererDX9::initializeInterface() {
  releaseInterface();
  if (m_device == nullptr) return d3d::Result::InvalidCall;
  d3d::Result result = MakeQuad(*m_device, m_interfaceQuad);
  if (d3d::Succeeded(result)) result = loadEffect(ShaderLoadRequest{kInterfaceEffectFile, &m_interfaceEffect, nullptr});
  for (size_t i = 0; d3d::Succeeded(result) && i < m_interfaceHandles.size(); ++i) {
    m_interfaceHandles[i] = m_interfaceEffect->GetParameterByName(0, kInterfaceVariableNames[i]);
    // A zero handle is how the effect reports an unknown name. The loop stops at the first one, so
    // the log names one parameter even when several are absent.
    if (m_interfaceHandles[i] == 0) {
      crvLogOutputF(u"RendererDX9::initializeInterface: %s has no parameter %S", kInterfaceEffectFile,
                    kInterfaceVariableNames[i]);
      result = d3d::Result::Fail;
    }
  }
  if (d3d::Succeeded(result)) {
    // Each vertex is 16 bytes: two floats of position at offset 0, then two floats of texture
    // coordinate at offset 8. The layout must agree with kInterfaceQuad and kInterfaceQuadStride.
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
  // Testing the effect covers the quad and the declaration too, since initializeInterface leaves
  // either all of them or none.
  if (sprite == nullptr || !m_interfaceEffect || m_device == nullptr) return;
  const r_ConstructedTexture* constructed = constructedTexture(sprite->textureId);
  // A null at any link, or a texture that is not a plain 2D one, ends as an empty image, so one
  // test below covers the whole chain.
  auto* texture = constructed != nullptr ? dynamic_cast<TextureDX9*>(constructed->texture.get()) : nullptr;
  const std::shared_ptr<d3d::BaseTexture> base = texture != nullptr ? texture->getD3DTexture() : nullptr;
  const auto image = std::dynamic_pointer_cast<d3d::Texture>(base);
  d3d::SurfaceDesc top;
  if (!image || d3d::Failed(image->GetLevelDesc(0, top)) || top.width == 0 || top.height == 0) return;
  // The technique first: a sprite that cannot be drawn leaves the device's states alone.
  const char* techniqueName = InterfaceTechnique(sprite->blendType);
  const d3d::EffectHandle technique =
      techniqueName != nullptr ? m_interfaceEffect->GetTechniqueByName(techniqueName) : 0;
  if (technique == 0) {
    crvLogOutput(u"GUI GetTechniqueByName failed");
    return;
  }
  // From here to the kDefaults block there must be no early return, or the sprite states would
  // stay on the device.
  applyStateBlock(kScreenCopy);
  d3d::Effect& effect = *m_interfaceEffect;
  const auto handle = [this](InterfaceVariable v) { return m_interfaceHandles[v]; };
  // Pixel coordinates with y down.
  const d3d::Viewport viewport = m_device->GetViewport();
  const InterfaceSpriteValues values =
      InterfaceSpriteValuesOf(*sprite, static_cast<float>(viewport.width), static_cast<float>(viewport.height),
                              static_cast<float>(top.width), static_cast<float>(top.height), flat);
  d3d::Matrix viewProjection;
  std::memcpy(viewProjection.m, values.viewProjection.data(), sizeof viewProjection.m);
  effect.SetMatrix(handle(kGuiViewProjection), viewProjection);
  effect.SetVector(handle(kGuiPosSize), Vector(values.posSize));
  effect.SetVector(handle(kGuiTexParams), Vector(values.texParams));
  effect.SetVector(handle(kGuiTexSize), Vector(values.texSize));
  effect.SetVector(handle(kGuiColor), Vector(values.colour));
  effect.SetFloat(handle(kGuiAngle), values.angle);
  effect.SetTexture(handle(kGuiTexture), image);
  effect.SetFloat(handle(kGuiZ), values.depth);
  // Technique and parameters are set before BeginPass, which sends them to the device; a value
  // changed inside a pass would need CommitChanges.
  effect.SetTechnique(technique);
  m_device->SetStreamSource(0, m_interfaceQuad, 0, kInterfaceQuadStride);
  m_device->SetVertexDeclaration(m_interfaceDeclaration);
  uint32_t passes = 0;
  // DontSaveState tells the effect not to save and restore device states around its passes, which
  // is why the kDefaults block follows, even when Begin fails.
  if (d3d::Succeeded(effect.Begin(&passes, d3d::EffectFlags::DontSaveState))) {
    for (uint32_t pass = 0; pass < passes; ++pass) {
      effect.BeginPass(pass);
      // Two separate triangles, so six vertices from the start of the quad.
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
