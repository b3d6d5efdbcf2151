#pragma once
// crv::ParticleBatchDrawing: the device side of one particle batch shader (an effect file paired
// with a colour texture, engine/Particles/tPS_ShaderFx.h) that a back end draws in a way of its
// own (crv::EngineBackEnd::makeParticleBatchDrawing). The particles of a frame write their quads
// (six 56-byte batch vertices, engine/Particles/PS_BatchVertex.h) into the places it hands out;
// the back end turns them into its own vertices, draws them with the particle system's
// view-projection and keeps its effect and texture over device loss and reset.
// Rules: main thread.
#include <cstdint>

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
};

}  // namespace crv
