#pragma once
// crv::ParticleSpriteDrawing: the device side of the sprite particles (engine/Particles/tPS_Particle.h)
// that a back end draws them with (crv::EngineBackEnd::makeParticleSpriteDrawing): the one sprite
// the particle root brackets its lists with and the particles' pictures. The root makes the side
// once; restoreOn gives it the device the particle system is given (the sprite is made there and
// pictures load on it from then on), release gives the sprite up at device loss. A back end without
// one (the headless stand-in, the Direct3D 10 build) leaves sprite particles without a picture:
// they step but draw nothing.
// Rules: main thread.
#include <cstdint>
#include <memory>

#include "engine/Math/crvVec.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {
class Device;
}  // namespace platform::d3d9

namespace crv {

// A sprite particle's picture: the size of its top level; the side keeps the device texture.
class ParticleSpriteTexture {
 public:
  virtual ~ParticleSpriteTexture() = default;
  uint32_t width = 0;
  uint32_t height = 0;
};

class ParticleSpriteDrawing {
 public:
  virtual ~ParticleSpriteDrawing() = default;

  // Makes the sprite on the device (none without a device) and loads pictures on it from now on.
  virtual void restoreOn(platform::d3d9::Device* device) = 0;
  // Gives the sprite up (device loss); pictures already made stay with the texture cache.
  virtual void release() = 0;
  virtual bool hasSprite() const = 0;

  // The picture of a file, read once through the engine file system and shared by name. Null
  // without a device (the file is not read), and for a missing file, which logs
  // "texture not found :<name>".
  virtual std::unique_ptr<ParticleSpriteTexture> loadTexture(const char16_t* fileName) = 0;

  // Begins the sprite with the frame's view-projection and the flags; nothing without a sprite.
  virtual void begin(const D3DXMATRIX& viewProjection, uint32_t flags) = 0;
  virtual bool isBegun() const = 0;
  virtual void end() = 0;
  // Draws a picture of this side with the transform, `centre` (texels) on the transformed origin;
  // only between begin and end.
  virtual void draw(const ParticleSpriteTexture& texture, const D3DXMATRIX& transform, const crvVec3& centre) = 0;
};

}  // namespace crv
