#pragma once
// crv::ParticleBatchDrawing: the device side of one particle batch shader (an effect file paired
// with a colour texture, engine/Particles/tPS_ShaderFx.h) that a back end draws in a way of its
// own (crv::EngineBackEnd::makeParticleBatchDrawing). The particles of a frame write their quads
// (six 56-byte batch vertices, engine/Particles/PS_BatchVertex.h) into the places it hands out;
// the back end turns them into its own vertices, draws them with the particle system's
// view-projection and keeps its effect and texture over device loss and reset. The Direct3D 9
// side draws on the device the particle system is given (reloadOn, drawOn); a side with a device
// of its own takes those calls as reload and draw.
// Rules: main thread.
#include <cstdint>
#include <memory>

#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {
class Device;
class EffectStateManager;
}  // namespace platform::d3d9

namespace crv {

class ParticleBatchDrawing {
 public:
  virtual ~ParticleBatchDrawing() = default;

  // Loads the effect with the current particle defines, then the colour texture, on the back
  // end's device; whether the shader can draw now.
  virtual bool reload() = 0;
  // Gives up every device object; nothing draws until reload.
  virtual void release() = 0;
  // A frame's batch: begin, one place of 336 bytes per particle (null once the batch is full, or
  // when it cannot be written), end.
  virtual void begin() = 0;
  virtual uint8_t* reserveQuad() = 0;
  virtual void end() = 0;
  // The batch ended last, one draw per pass; nothing for an empty batch.
  virtual void draw() = 0;

  // Whether the side draws on the device the particle system hands it (otherwise on its own).
  virtual bool drawsOnGivenDevice() const { return false; }
  // reload and draw on the device given, with the state manager its effect uses and the frame's
  // view-projection; a side with a device of its own ignores them.
  virtual bool reloadOn(platform::d3d9::Device* /*device*/,
                        const std::shared_ptr<platform::d3d9::EffectStateManager>& /*stateManager*/) {
    return reload();
  }
  virtual void drawOn(platform::d3d9::Device* /*device*/, const D3DXMATRIX& /*viewProjection*/) { draw(); }
  // Whether the effect loaded, and whether it has the three fog variables (a side that does not
  // tell answers false).
  virtual bool hasEffect() const { return false; }
  virtual bool fogValid() const { return false; }
};

}  // namespace crv
