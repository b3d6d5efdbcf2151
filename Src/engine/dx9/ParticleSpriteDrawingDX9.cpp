/*
 * Draws particle sprites through one D3DX sprite that restoreOn makes and release gives up.
 * Pictures are drawn between begin() and end(), each with its own transform. Without a sprite or
 * an open begin(), draw() and end() do nothing, so callers need no check of their own.
 */
#include "engine/dx9/ParticleSpriteDrawingDX9.h"

#include "engine/dx9/ParticleTexturesDX9.h"
#include "platform/D3D9/D3DXSprite.h"

namespace crv {

ParticleSpriteDrawingDX9::ParticleSpriteDrawingDX9() = default;

ParticleSpriteDrawingDX9::~ParticleSpriteDrawingDX9() = default;

void ParticleSpriteDrawingDX9::restoreOn(platform::d3d9::Device* device) {
  m_device = device;
  m_sprite.reset();
  if (device != nullptr) platform::d3d9::CreateSprite(*device, m_sprite);
}

void ParticleSpriteDrawingDX9::release() {
  // OnLostDevice makes the sprite let go of its video memory resources, which would otherwise
  // stand in the way of a device reset.
  if (m_sprite) m_sprite->OnLostDevice();
  m_sprite.reset();
}

std::unique_ptr<ParticleSpriteTexture> ParticleSpriteDrawingDX9::loadTexture(const char16_t* fileName) {
  if (m_device == nullptr) return nullptr;
  return ParticleSystemDX9::LoadTexture(fileName, m_device);
}

void ParticleSpriteDrawingDX9::begin(const D3DXMATRIX& viewProjection, uint32_t flags) {
  if (!m_sprite) return;
  m_sprite->SetWorldViewLH(nullptr, &viewProjection);
  m_sprite->Begin(flags);
}

bool ParticleSpriteDrawingDX9::isBegun() const { return m_sprite && m_sprite->IsBegun(); }

void ParticleSpriteDrawingDX9::end() {
  if (isBegun()) m_sprite->End();
}

void ParticleSpriteDrawingDX9::draw(const ParticleSpriteTexture& texture, const D3DXMATRIX& transform,
                                    const crvVec3& centre) {
  if (!isBegun()) return;
  // Every picture of this side comes from the Direct3D 9 texture cache.
  const auto& record = static_cast<const PS_TextureRecordDX9&>(texture);
  m_sprite->SetTransform(transform);
  // Opaque white leaves the texture's own colours and alpha unchanged.
  m_sprite->Draw(record.texture.get(), &centre.x, nullptr, 0xFFFFFFFFu);
}

}  // namespace crv
