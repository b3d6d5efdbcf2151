#pragma once
// PhysX fluids drawn by the particle system, two ways. tPS_PhysX_Particle draws every particle of
// one fluid through a batch shader (ParticleSystem::CreatePhysXParticles); the fluid's buffers
// belong to the physics side and must outlive the particle. The PhysX pool: tPS_PhisXHandler
// hears the fluid data (engine message 5000) and publishes it when the renderer starts its scene
// update (message 6); 8192 tPS_Particle_PhisX of one emitter then take the published particles
// in order, one each, every frame. The fluid particle's make and end calls are declared
// on the physics side (engine/Physics/FluidParticles.h).
// Rules: main thread.
#include <cstdint>

#include "engine/Core/EngineMessages.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Physics/FluidParticles.h"

namespace crv {

class tPS_Emitter;

class tPS_PhysX_Particle : public tPS_Element {
 public:
  static constexpr float kLifetime = 216000.0f;
  struct Rect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  };

  // `positions`: three floats per particle; `liveCount` is read every frame; `alphas` may be null.
  tPS_PhysX_Particle(int32_t shaderId, const Rect& rect, float size, const float* positions, const int32_t* liveCount,
                     const float* alphas);

  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;

  int32_t Serial() const { return m_serial; }
  int32_t ShaderId() const { return m_shaderId; }

 private:
  int32_t m_shaderId;
  float m_size;
  const float* m_positions;
  const int32_t* m_liveCount;
  const float* m_alphas;
  Rect m_rect;
  int32_t m_serial;
};

// One pool particle: each frame it takes the next published fluid particle, if any is left.
class tPS_Particle_PhisX : public tPS_Particle_Base {
 public:
  static constexpr float kLifetime = 216000.0f;
  static constexpr float kSize = 0.25f;

  tPS_Particle_PhisX();
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
};

class tPS_PhisXHandler : public tSimplyMessageHandler {
 public:
  // Pool particles, and the pool's shader pair.
  static constexpr int32_t kPoolSize = 8192;
  static constexpr const char16_t* kPoolShader = u"ps_pxisx.fx";
  static constexpr const char16_t* kPoolTexture = u"tex_effects.tga";

  int32_t handleMessage(int32_t kind, EngineMessage* message) override;

  int32_t Count() const { return m_count; }
  const float* Positions() const { return m_positions; }

 private:
  int32_t m_count = 0;
  const float* m_positions = nullptr;
};

// The pool's shared state (one per process).
struct PS_PhysXPool {
  int32_t shaderId = -1;
  const float* published = nullptr;
  int32_t publishedCount = 0;
  int32_t cursor = 0;
  bool toCreate = true;
};
PS_PhysXPool& PS_PhysXPoolState();
// Back to the start state (a new process, tests).
void PS_ResetPhysXPool();

// Creates and registers the process's handler (once; null when the registration fails);
// PS_DeletePhisXHandler removes it.
tPS_PhisXHandler* PS_CreatePhisXHandler();
void PS_DeletePhisXHandler();

// The root's PhysX emitter, made on first use in its second-pass list; null without a root.
tPS_Emitter* GetPhysXEmitter();

// The display layer's PhysX test: 256 particles at (256 + i, 100 + i, 256 + i).
int32_t PS_CreatePhysXTestParticles();

}  // namespace crv
