#pragma once
// crv::ParticleSpriteDrawingDX9: the Direct3D 9 side of the sprite particles on the device the
// particle system is given: one sprite made on it at each restore (given up at device loss), and
// the particles' pictures from the Direct3D 9 particle texture cache.
// Rules: main thread.
#include <cstdint>
#include <memory>

#include "engine/Core/ParticleSpriteDrawing.h"

namespace platform::d3d9 {
class Sprite;
}  // namespace platform::d3d9

namespace crv {

class ParticleSpriteDrawingDX9 final : public ParticleSpriteDrawing {
 public:
  ParticleSpriteDrawingDX9();
  ~ParticleSpriteDrawingDX9() override;
  ParticleSpriteDrawingDX9(const ParticleSpriteDrawingDX9&) = delete;
  ParticleSpriteDrawingDX9& operator=(const ParticleSpriteDrawingDX9&) = delete;

  void restoreOn(platform::d3d9::Device* device) override;
  void release() override;
  bool hasSprite() const override { return m_sprite != nullptr; }
  // On the device given last; the device stays known after a loss, as the textures survive it.
  std::unique_ptr<ParticleSpriteTexture> loadTexture(const char16_t* fileName) override;
  void begin(const D3DXMATRIX& viewProjection, uint32_t flags) override;
  bool isBegun() const override;
  void end() override;
  void draw(const ParticleSpriteTexture& texture, const D3DXMATRIX& transform, const crvVec3& centre) override;

  // The sprite, null between a loss and the next restore (tests read its counts).
  platform::d3d9::Sprite* sprite() const { return m_sprite.get(); }

 private:
  platform::d3d9::Device* m_device = nullptr;
  std::shared_ptr<platform::d3d9::Sprite> m_sprite;
};

}  // namespace crv
