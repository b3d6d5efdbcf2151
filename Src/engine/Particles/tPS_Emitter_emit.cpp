// The emitter's frame: when to emit, and where, how fast and how big each particle starts.
#include <cmath>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Random.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_Particle.h"

namespace crv {
namespace {

using Desc = ParticleEmitterDesc;

// An empty or reversed range yields the minimum without drawing a random number: 2 and 0 give 2.
float RangeOrMinimum(float low, float high) { return high > low ? PS_RandomRange(low, high) : low; }

float Symmetric(float extent) { return PS_RandomRange(-extent, extent); }

}  // namespace

// Chooses one path per frame: waiting, expired, burst, nothing due, one emission or several. Each
// path after the delay moves the existing particles before it emits, so a new particle is not
// advanced in the frame it is born. Each path also passes exactly dt to StepBase in total.
void tPS_Emitter::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  // During the start delay only the emitter's own step runs; its particles are not moved and
  // nothing is emitted.
  if (Delay() > 0.0f) {
    StepBase(dt);
    return;
  }
  // The particles read this emitter's matrix and band from their own copy of the context.
  FrameContext local;
  if (context != nullptr) {
    local = *context;
    if ((local.flags & FrameContext::kParentPosition) != 0) {
      tPS_Element::SetPosition(local.position.x, local.position.y, local.position.z);
    }
    if ((local.flags & FrameContext::kParentOutsideBand) != 0) {
      SetFlags(kOutsideBand);
    } else {
      ClearFlags(kOutsideBand);
    }
  }
  // Points into this emitter, and the copy lives on the stack, so the particles may use the
  // context only during this call. With no incoming context they get null instead.
  local.world = &m_world;
  FrameContext* down = context != nullptr ? &local : nullptr;

  // An expired emitter emits nothing more but keeps moving the particles it still has.
  if ((Flags() & kExpired) != 0) {
    m_particles.FrameMove(dt, camera, down);
    StepBase(dt);
    return;
  }
  if ((m_desc->Flags() & Desc::kBurst) != 0) {
    m_particles.FrameMove(dt, camera, down);
    Emit();
    // The whole burst goes out in the one Emit above. The lifetime is set before StepBase, so that
    // step already sees -1.
    SetLifetime(-1.0f);
    StepBase(dt);
    return;
  }
  const float scale = PS_Globals().frameTimeScale * m_rate;
  // A scale of 30 gives a period of 1/30. A scale of 0 or less gives an infinite period, which
  // avoids the division and keeps the frame out of the loop below.
  const float period = scale > 0.0f ? 1.0f / scale : INFINITY;
  // A countdown of 0.05 with dt 0.02 leaves 0.03. One that lands exactly on 0 still waits for the
  // next frame.
  if (m_countdown - dt >= 0.0f) {
    m_particles.FrameMove(dt, camera, down);
    StepBase(dt);
    m_countdown -= dt;
    return;
  }
  // No more than one emission fits in the frame. It happens after the full step, and the countdown
  // restarts at a whole period.
  if (period >= dt) {
    m_particles.FrameMove(dt, camera, down);
    StepBase(dt);
    Emit();
    m_countdown = period;
    return;
  }
  // Several emissions are due in this frame. The countdown stays a countdown: the first falls at
  // its end (at once when it has run out), the others one period apart; the emitter moves on
  // between them, so they spread along its path at the average rate, at most 256 a frame.
  m_particles.FrameMove(dt, camera, down);
  // With countdown 0.01, period 0.02 and dt 0.06, emissions fall at 0.01, 0.03 and 0.05. The next
  // would be at 0.07, so the new countdown is 0.01.
  float at = m_countdown > 0.0f ? m_countdown : 0.0f;
  float stepped = 0.0f;
  int32_t emitted = 0;
  while (at < dt && emitted < kMaxEmissionsPerFrame) {
    // Steps only the time since the last emission, so the pieces and the remainder after the loop
    // add up to dt.
    if (at > stepped) StepBase(at - stepped);
    stepped = at;
    Emit();
    ++emitted;
    at += period;
  }
  // With the cap reached the rest of the frame's emissions are dropped, not carried over.
  m_countdown = at < dt ? period : at - dt;
  if (dt > stepped) StepBase(dt - stepped);
}

// Returns null for a kind that is neither sprite nor batched, and for sprites when the installed
// back end does not draw them; Emit then stops. Otherwise the new particle goes to the emitter's
// list through AddParticle.
tPS_Element* tPS_Emitter::CreateParticle() {
  if (m_particleKind == Desc::kSpriteParticle) {
    const EngineBackEnd* backEnd = EngineBackEnd::installed();
    if (backEnd != nullptr && !backEnd->drawsSpriteParticles()) return nullptr;
    return new tPS_Particle(m_textureName);
  }
  if (m_particleKind != Desc::kBatchedParticle) return nullptr;
  const Desc& d = *m_desc;
  tPS_Particle_Fx::Rect rect;
  // The four floats are stored in the order v1, u0, v0, u1, with v running the other way. A stored
  // 0.75 at offset 0 and 1.0 at offset 8 become v1 = 0.25 and v0 = 0.
  rect.u0 = d.GetFloat(Desc::kTextureRect + 4);
  rect.v0 = 1.0f - d.GetFloat(Desc::kTextureRect + 8);
  rect.u1 = d.GetFloat(Desc::kTextureRect + 12);
  rect.v1 = 1.0f - d.GetFloat(Desc::kTextureRect);
  auto* particle = new tPS_Particle_Fx(m_shaderId, rect);
  const uint32_t options = d.ParticleOptions();
  const int32_t columns = d.block.Get<int32_t>(Desc::kAnimationColumns);
  const int32_t rows = d.block.Get<int32_t>(Desc::kAnimationRows);
  // Animation needs a particle version above 1. An older record with both bits set falls through
  // to one fixed random cell.
  if ((options & Desc::kFrameAnimation) != 0 && d.block.Get<int16_t>(Desc::kParticleVersion) > 1) {
    particle->SetAnimation(columns, rows, d.GetFloat(Desc::kAnimationRate), (options & Desc::kRandomFrame) != 0);
  } else if ((options & Desc::kRandomFrame) != 0) {
    particle->PickRandomFrame(columns, rows);
  }
  // Stretching takes precedence: with both bits set the flat quad option is not given.
  if ((options & Desc::kStretchedParticles) != 0) {
    particle->SetStretch(d.GetFloat(Desc::kStretch));
  } else if ((options & Desc::kFlatQuads) != 0) {
    particle->SetOptions(particle->Options() | tPS_Particle_Base::kFlatQuad);
  }
  return particle;
}

crvVec3 tPS_Emitter::ShapeOffset() {
  const Desc& d = *m_desc;
  const float sx = d.GetFloat(Desc::kShapeSize), sy = d.GetFloat(Desc::kShapeSize + 4),
              sz = d.GetFloat(Desc::kShapeSize + 8);
  switch (d.block.Get<int32_t>(Desc::kShape)) {
    case 1:
      return {Symmetric(sx), Symmetric(sy), Symmetric(sz)};
    case 2: {
      // Shape 2 places points on the faces of the box. The axis cycles through three values while
      // the sign flips on each call, so six calls in a row visit all six faces, for example +x,
      // -y, +z, -x, +y, -z.
      const uint32_t axis = m_shapeCounter++ % 3;
      const float sign = m_shapeNegative ? -1.0f : 1.0f;
      m_shapeNegative = !m_shapeNegative;
      crvVec3 offset{Symmetric(sx), Symmetric(sy), Symmetric(sz)};
      if (axis == 0) offset.x = sign * sx;
      if (axis == 1) offset.y = sign * sy;
      if (axis == 2) offset.z = sign * sz;
      return offset;
    }
    case 3:
    case 4: {
      const PS_Direction a = PS_RandomDirection();
      const PS_Direction b = PS_RandomDirection();
      // With a and b on the unit circle this is a point on an ellipsoid with half-axes sx, sy and
      // sz. Shape 4 keeps it; shape 3 draws within the box it spans, which lies inside the
      // ellipsoid.
      const crvVec3 base{a.x * sx, b.y * sy * a.y, a.y * b.x * sz};
      if (d.block.Get<int32_t>(Desc::kShape) == 4) return base;
      return {PS_RandomRange(-base.x, base.x), PS_RandomRange(-base.y, base.y), PS_RandomRange(-base.z, base.z)};
    }
    case 5:
    case 6: {
      const PS_Direction a = PS_RandomDirection();
      const float t = PS_Random01();
      // Shape 6 ties radius to height and so gives a cone: t = 0.25 is a quarter of the radius at
      // 0.75 of sy. Shape 5 leaves the radius independent of the height, which fills an upright
      // cylinder.
      const crvVec3 base{a.x * sx, sy * (1.0f - t), a.y * sz};
      if (d.block.Get<int32_t>(Desc::kShape) == 6) return {base.x * t, base.y, base.z * t};
      return {Symmetric(base.x), PS_RandomRange(0.0f, base.y), Symmetric(base.z)};
    }
    default:
      return {};
  }
}

crvVec3 tPS_Emitter::SpawnPosition() {
  crvVec3 spawn = Position();
  if ((Flags() & kLocalOffsetOrPlaced) != 0) spawn = spawn + LocalOffset();
  // Keeps the emitter's own position, not the drawn point.
  m_lastSpawn = Position();
  const bool emitterSpace = (m_desc->ParticleOptions() & Desc::kEmitterSpace) != 0;
  const crvVec3 shape = ShapeOffset();
  const int32_t kind = m_desc->block.Get<int32_t>(Desc::kShape);
  if (kind < 0 || kind > 6) return spawn;
  if (m_matrixValid) {
    // Particles in emitter space keep emitter coordinates: the matrix counts as identity here.
    const crvVec3 local = LocalOffset() + shape;
    return emitterSpace ? local : PS_TransformPoint(m_world, local);
  }
  return spawn + shape + LocalOffset();
}

// The spread grows with the drawn speed: spread 0.1 at speed 20 adds up to 2 either way on each
// axis. The speed handed back is the drawn one, before spread and inherited velocity.
crvVec3 tPS_Emitter::DrawVelocity(const crvVec3& direction, float* speed) {
  const float s = PS_RandomRange(m_speedMin, m_speedMax);
  crvVec3 velocity = direction * s;
  const float spread = m_spread * s;
  if (spread != 0.0f) {
    velocity.x += Symmetric(spread);
    velocity.y += Symmetric(spread);
    velocity.z += Symmetric(spread);
  }
  if ((m_desc->VariantFlags() & Desc::kNoInheritedVelocity) == 0) velocity = velocity + Velocity();
  if (speed != nullptr) *speed = s;
  return velocity;
}

// Draws the start values of any element; the rotation, spin and shader values are for batched
// particles alone. The position is drawn early because aiming from the target box needs it.
void tPS_Emitter::LaunchParticle(tPS_Element& particle) {
  const Desc& d = *m_desc;
  particle.SetWindFactor(RangeOrMinimum(d.GetFloat(Desc::kWindMin), d.GetFloat(Desc::kWindMax)));
  ParticleSpawnParams spawn;
  spawn.scale = 1.0f;
  spawn.delay = 0.0f;
  spawn.size = 1.0f;
  spawn.velocity = {1.0f, 1.0f, 1.0f};
  spawn.lifetime = PS_RandomRange(m_lifeMin, m_lifeMax);
  spawn.position = SpawnPosition();
  particle.SetGravityFactor(RangeOrMinimum(d.GetFloat(Desc::kGravityMin), d.GetFloat(Desc::kGravityMax)));

  // The class code stands in for a type check, so an element carrying this code must really be a
  // tPS_Particle_Fx.
  auto* fx = particle.ClassCode() == kParticleFxCode ? static_cast<tPS_Particle_Fx*>(&particle) : nullptr;
  if (fx != nullptr) {
    float angle = PS_RandomRange(d.GetFloat(Desc::kRotationMin), d.GetFloat(Desc::kRotationMax));
    if ((d.ParticleOptions() & Desc::kFlatQuads) != 0) angle += PS_HeadingOf(m_emissionDirection);
    fx->SetRotation(angle);
    fx->SetRotationSpeed(PS_RandomRange(d.GetFloat(Desc::kRotationSpeedMin), d.GetFloat(Desc::kRotationSpeedMax)));
    if ((d.Flags() & Desc::kRandomSpinAxis) != 0) {
      const PS_Direction t = PS_RandomDirection();
      const float k = 1.0f / std::sqrt(3.0f);
      // GetDisplacement adds this axis times the axis speed to the particle's path, so it is a
      // sideways drift as well.
      fx->SetSpinAxis(crvVec3{k, k, k}.cross({t.x, 0.0f, t.y}));
      fx->SetAxisSpeed(PS_RandomRange(d.GetFloat(Desc::kAxisSpeedMin), d.GetFloat(Desc::kAxisSpeedMax)));
    }
    fx->SetShaderParameter(d.GetFloat(Desc::kShaderParameter));
  }

  crvVec3 direction = m_emissionDirection;
  if ((d.Flags() & Desc::kAimFromTargetBox) != 0) {
    const crvVec3 centre{d.GetFloat(Desc::kTargetCentre), d.GetFloat(Desc::kTargetCentre + 4),
                         d.GetFloat(Desc::kTargetCentre + 8)};
    const crvVec3 extent{d.GetFloat(Desc::kTargetExtent), d.GetFloat(Desc::kTargetExtent + 4),
                         d.GetFloat(Desc::kTargetExtent + 8)};
    crvVec3 point{centre.x + Symmetric(extent.x), centre.y + Symmetric(extent.y), centre.z + Symmetric(extent.z)};
    point = m_matrixValid ? PS_TransformPoint(m_world, point) : point + Position();
    // Points away from the drawn target point: from (0, 0, 0) to a start at (0, 3, 4) gives (0,
    // 0.6, 0.8).
    direction = PS_Normalised(spawn.position - point);
  }
  spawn.velocity = DrawVelocity(direction, nullptr);
  spawn.size = m_sizeMin + PS_Random01() * m_sizeRange;
  particle.SetDirection(direction.x, direction.y, direction.z);
  particle.ApplySpawnParams(spawn);
  if ((d.ParticleOptions() & Desc::kEmitterSpace) != 0 && fx != nullptr) {
    fx->SetOptions(fx->Options() | tPS_Particle_Base::kEmitterSpace);
    const crvVec3 z{m_world.m[2][0], m_world.m[2][1], m_world.m[2][2]};
    fx->SetDirection(z.x, z.y, z.z);
    // The z axis is kept as the emission direction for later launches; this particle's velocity
    // has already been drawn.
    m_emissionDirection = z;
  }
}

int32_t tPS_Emitter::EmissionCount(bool burst, float rate) {
  if (!burst) return 1;
  const float n = std::floor(rate);
  if (!(n >= 1.0f)) return 0;
  return n < static_cast<float>(kMaxBurstParticles) ? static_cast<int32_t>(n) : kMaxBurstParticles;
}

// The variants replace CreateParticle or AddParticle to change what is emitted, or this whole
// method. A null particle ends the emission with a null result.
tPS_Element* tPS_Emitter::Emit() {
  const int32_t count = EmissionCount((m_desc->Flags() & Desc::kBurst) != 0, m_rate);
  if (count == 0) return nullptr;
  tPS_Element* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    tPS_Element* particle = CreateParticle();
    if (particle == nullptr) return nullptr;
    LaunchParticle(*particle);
    AddParticle(particle);
    last = particle;
  }
  return last;
}

}  // namespace crv
