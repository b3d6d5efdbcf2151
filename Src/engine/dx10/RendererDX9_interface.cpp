// The Direct3D 10 renderer's interface sprites: the objects every sprite shares (the unit quad in
// a dynamic buffer written once, "data/shaders/gui.fx" with its eight variables, the quad's input
// layout from the default technique's first pass), made for each device, and the drawing of one
// sprite of a constructed texture, onto the bound target or, in render-target mode, into a
// constructed texture bound as the target.
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ConstructedTexture.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx9/InterfaceSprites.h"
#include "platform/D3D10/D3D10Effect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Creates the sprites' quad buffer and fills it. When the mapping fails, quad already holds an
// unfilled buffer, which is why InitializeGUI resets it on failure.
d3d::Result MakeQuad(d3d10::Device& device, std::shared_ptr<d3d10::Buffer>& quad) {
  d3d10::BufferDesc desc;
  desc.byteWidth = sizeof kInterfaceQuad;
  desc.usage = d3d10::Usage::Dynamic;
  // A dynamic buffer with write access can be mapped by the processor; the buffer is created
  // without initial data and gets its vertices through that mapping.
  desc.bindFlags = d3d10::BindFlag::VertexBuffer;
  desc.cpuAccessFlags = d3d10::CpuAccess::Write;
  if (const d3d::Result made = device.CreateBuffer(desc, nullptr, quad); d3d::Failed(made)) return made;
  void* bytes = nullptr;
  // WriteDiscard gives up the old contents, so the whole buffer has to be written, as the copy
  // below does.
  if (const d3d::Result mapped = quad->Map(d3d10::MapType::WriteDiscard, 0, &bytes); d3d::Failed(mapped)) return mapped;
  std::memcpy(bytes, kInterfaceQuad.data(), sizeof kInterfaceQuad);
  quad->Unmap();
  return d3d::Result::Ok;
}

}  // namespace

// Drops the device objects of the interface. With m_guiEffect empty the sprite calls draw nothing
// until InitializeGUI has succeeded again.
void RendererDX9::releaseGUI() {
  m_guiQuad.reset();
  m_guiEffect.reset();
  m_guiQuadLayout.reset();
  m_guiPointsLayout.reset();
}

// Builds the shared objects in the order they depend on each other: quad, effect, technique, pass,
// input layout. The later checks reset m_guiEffect when they fail, because the drawing methods
// take a present effect as the sign that the rest is ready.
d3d::Result RendererDX9::InitializeGUI() {
  // Released first, so a second call, as for a new device, does not mix old objects with new ones.
  releaseGUI();
  if (m_device == nullptr) return d3d::Result::InvalidCall;
  if (const d3d::Result made = MakeQuad(*m_device, m_guiQuad); d3d::Failed(made)) {
    m_guiQuad.reset();
    return made;
  }
  if (const d3d::Result loaded = loadDXEffectFromFile(m_guiEffect, kInterfaceEffectFile, nullptr); d3d::Failed(loaded)) {
    return loaded;
  }
  // Each name is looked up once here, so that drawGuiSpriteOf can set the variables without
  // checking them for every sprite.
  for (const char* name : kInterfaceVariableNames) {
    if (!m_guiEffect->GetVariableByName(name).IsValid()) {
      m_guiEffect.reset();
      return d3d::Result::Fail;
    }
  }
  const d3d10::EffectTechnique technique = m_guiEffect->GetTechniqueByName("TechDefault");
  if (!technique.IsValid()) {
    crvLogOutput(u"Not Found <TechDefault> at <data/shaders/gui.fx>");
    m_guiEffect.reset();
    return d3d::Result::Fail;
  }
  const d3d10::EffectPass pass = technique.GetPassByIndex(0);
  if (!pass.IsValid()) {
    crvLogOutput(u"Not Found  Pass #0 at<TechDefault> (<data/shaders/gui.fx>)");
    m_guiEffect.reset();
    return d3d::Result::Fail;
  }
  d3d10::PassDesc desc;
  // The description carries the input signature of the pass's vertex shader, against which the
  // layout is made. The same layout serves the other techniques as well, so their vertex shaders
  // have to take the same inputs.
  if (const d3d::Result described = pass.GetDesc(desc); d3d::Failed(described)) {
    crvLogOutput(u"pPass->GetDesc failed at <data/shaders/gui.fx>");
    m_guiEffect.reset();
    return described;
  }
  // A position of two 4-byte floats fills bytes 0 to 7, so the texture coordinate begins at byte 8
  // and ends at 15. A change of the quad's vertex has to be made here too.
  const d3d10::InputElementDesc elements[] = {
      {"POSITION", 0, d3d10::DxgiFormat::R32G32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
      {"TEXCOORD", 0, d3d10::DxgiFormat::R32G32_Float, 0, 8, d3d10::InputClass::PerVertex, 0}};
  if (const d3d::Result made = m_device->CreateInputLayout(elements, 2, desc.inputSignature, m_guiQuadLayout);
      d3d::Failed(made)) {
    m_guiEffect.reset();
    return made;
  }
  return d3d::Result::Ok;
}

// Draws onto whatever target is bound, within the current viewport. The second argument has no
// effect, and the result of the draw is dropped.
void RendererDX9::drawInterface(const r_SpriteData* sprite, bool /*flat*/) { drawGuiSprite(sprite, false); }

// Resolves the sprite's texture number in steps: constructed texture, this renderer's texture, its
// device view. A step that finds nothing ends in Ok, so a missing texture skips the sprite and
// does not count as an error.
d3d::Result RendererDX9::drawGuiSprite(const r_SpriteData* sprite, bool renderTargetMode) {
  if (sprite == nullptr || !m_guiEffect || m_device == nullptr) return d3d::Result::Ok;
  const r_ConstructedTexture* constructed = constructedTexture(sprite->textureId);
  auto* texture = constructed != nullptr ? dynamic_cast<TextureDX9*>(constructed->texture.get()) : nullptr;
  const std::shared_ptr<d3d10::ShaderResourceView> view = texture != nullptr ? texture->getD3DTexture() : nullptr;
  return view ? drawGuiSpriteOf(*sprite, view, renderTargetMode) : d3d::Result::Ok;
}

d3d::Result RendererDX9::drawGuiSpriteOf(const r_SpriteData& sprite,
                                         const std::shared_ptr<d3d10::ShaderResourceView>& view,
                                         bool renderTargetMode) {
  // Constructed textures' image layers come here straight, past drawGuiSprite's check: without
  // the interface effect (no gui.fx) nothing is drawn.
  if (!m_guiEffect || m_device == nullptr) return d3d::Result::Ok;
  const d3d10::Texture2DDesc top = view->GetResource() ? view->GetResource()->GetDesc() : d3d10::Texture2DDesc{};
  // The size is checked because it goes into the sprite's values; a texture without one is logged
  // and skipped.
  if (!view->GetResource() || top.width == 0 || top.height == 0) {
    crvLogOutput(u"Could not get Sprite Data");
    return d3d::Result::Ok;
  }
  // A blend type without a technique gives null, which leaves the technique below invalid, so the
  // sprite is logged and skipped.
  const char* techniqueName = InterfaceTechnique(sprite.blendType);
  d3d10::EffectTechnique technique;
  if (techniqueName != nullptr) technique = m_guiEffect->GetTechniqueByName(techniqueName);
  if (!technique.IsValid()) {
    crvLogOutput(u"GUI GetTechniqueByName failed");
    return d3d::Result::Ok;
  }
  // Kept for both modes: it is the base of the sprite's values when drawing to the bound target,
  // and it is put back after a draw into a texture.
  const d3d10::ViewportDesc saved = m_device->RSGetViewport();
  d3d10::ViewportDesc viewport = saved;
  if (renderTargetMode) {
    const std::shared_ptr<d3d10::RenderTargetView> target = m_device->OMGetRenderTarget(0);
    const d3d10::Texture2DDesc size =
        target && target->GetResource() ? target->GetResource()->GetDesc() : d3d10::Texture2DDesc{};
    // The viewport covers the whole bound texture: a target of 512 by 256 gives 0, 0, 512, 256,
    // whatever part of the screen was set before.
    viewport = {0, 0, size.width, size.height, 0.0f, 1.0f};
    m_device->RSSetViewports(1, &viewport);
  }
  // Comes after the switch of the viewport, since the position and size of the sprite are worked
  // out from the viewport that will be in force at the draw.
  const InterfaceSpriteValues values =
      InterfaceSpriteValuesOf(sprite, static_cast<float>(viewport.width), static_cast<float>(viewport.height),
                              static_cast<float>(top.width), static_cast<float>(top.height), renderTargetMode);
  d3d10::Effect& effect = *m_guiEffect;
  // The variables have to be set before the pass is applied below; values set after Apply would
  // not reach this draw.
  effect.GetVariableByName(kInterfaceVariableNames[kGuiViewProjection]).AsMatrix().SetMatrix(values.viewProjection);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiPosSize]).AsVector().SetFloatVector(values.posSize);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiTexParams]).AsVector().SetFloatVector(values.texParams);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiTexSize]).AsVector().SetFloatVector(values.texSize);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiColor]).AsVector().SetFloatVector(values.colour);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiAngle]).AsScalar().SetFloat(values.angle);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiZ]).AsScalar().SetFloat(values.depth);
  effect.GetVariableByName(kInterfaceVariableNames[kGuiTexture]).AsShaderResource().SetResource(view);
  const uint32_t stride = kInterfaceQuadStride;
  const uint32_t offset = 0;
  m_device->IASetVertexBuffers(0, 1, &m_guiQuad, &stride, &offset);
  m_device->IASetInputLayout(m_guiQuadLayout);
  m_device->IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  // A failed Apply skips the draw, and its result is what the caller gets. The quad is a plain
  // triangle list: 6 vertices make 2 triangles, without an index buffer.
  d3d::Result drawn = technique.GetPassByIndex(0).Apply(0);
  if (d3d::Succeeded(drawn)) drawn = m_device->Draw(6, 0);
  // Runs after a failed draw too, so the caller's viewport comes back in either case.
  if (renderTargetMode) m_device->RSSetViewports(1, &saved);
  // The geometry slots' binding changed under the current vertex source.
  m_currentVertices = nullptr;
  return drawn;
}

}  // namespace crv
