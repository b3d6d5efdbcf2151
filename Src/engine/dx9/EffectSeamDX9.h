#pragma once
// crv::EffectSeamDX9: what the Direct3D 9 renderer's drawing slots and device cycle need of an
// effect shader: its compiled effect, the vertex declaration that binds a vertex set's streams,
// the per-object parameters of a body, its texture parameters, and its steps on a device loss and
// reset. The effect shader class of this back end implements it; the renderer reaches an effect
// only through it, so a shader that is not one (a material description, a foreign back end's
// effect) is skipped where an effect is needed.
// Rules: main thread only, the device's thread.
#include <cstdint>
#include <vector>

#include "platform/D3D9/D3DXEffect.h"

namespace crv {

class GeometryBody;
class Texture;
class Vertices;

class EffectSeamDX9 {
 public:
  // One texture parameter of the effect: its handle, the texture the effect fixes itself (null:
  // the parameter set's texture of `stage` is used).
  struct TextureParameter {
    platform::d3d9::EffectHandle handle = 0;
    Texture* fixedTexture = nullptr;
    int32_t stage = 0;
  };

  virtual ~EffectSeamDX9() = default;

  // The compiled effect; null while it is not loaded.
  virtual platform::d3d9::Effect* d3dEffect() = 0;
  // The effect's vertex declaration binds the set's streams on the device.
  virtual void bindVertices(Vertices& vertices) = 0;
  // The per-object binder writes the body's parameters into the effect.
  virtual void setBodyParameters(GeometryBody& body) = 0;
  virtual const std::vector<TextureParameter>& textureParameters() const = 0;
  // Device loss: the effect and its declaration are released. Reset: compiled again when
  // `recompile`, else the effect's own reset step.
  virtual void onLostDevice() = 0;
  virtual void onResetDevice(bool recompile) = 0;
};

}  // namespace crv
