/*
 * Moves, ages and expires one element, and passes new children up the tree until a parent takes
 * them. FrameMove runs StepBase, which uses up the delay, moves the element by velocity and wind,
 * adds to its age and flags it once its time is up. Killing waits for a later update, which finds
 * that flag and calls Kill.
 */
#include "engine/Particles/tPS_Element.h"

#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/tPS_list.h"

namespace crv {

crvVec3 tPS_Element::GetDisplacement(float dt) const {
  const float k = dt * m_speedScale;
  return {m_velocity.x * k, m_velocity.y * k, m_velocity.z * k};
}

// The watcher and the list are both released here, so neither keeps a dangling pointer however the
// element comes to be deleted.
tPS_Element::~tPS_Element() {
  m_flags |= kBeingDestroyed;
  if (m_watcher != nullptr) {
    *m_watcher = nullptr;
    m_watcher = nullptr;
  }
  if (m_list != nullptr) m_list->Remove(this);
}

void tPS_Element::AddParticle(tPS_Element* element) {
  if (m_parent != nullptr) {
    m_parent->AddParticle(element);
  } else {
    delete element;
  }
}

void tPS_Element::AddEmitter(tPS_Element* emitter) {
  if (m_parent != nullptr) {
    m_parent->AddEmitter(emitter);
  } else {
    delete emitter;
  }
}

void tPS_Element::ApplySpawnParams(const ParticleSpawnParams& params) {
  m_spawn = params;
  m_delay = params.delay;
  m_lifetime = params.lifetime;
  m_velocity = params.velocity;
  m_position = params.position;
}

void tPS_Element::AttachToOwner(void* owner, tPS_Element* held) {
  m_owner = owner;
  m_flags |= kAttached;
  if (held != nullptr) {
    ++held->m_holdCount;
    held->m_flags |= kAttached;
  }
}

void tPS_Element::FrameMove(float dt, const crvVec3*, FrameContext*) { StepBase(dt); }

void tPS_Element::StepBase(float dt) {
  if ((m_flags & kExpired) != 0) {
    // Kill is virtual and is called again on each update while the flag stands, so an override can
    // put it off.
    Kill();
    return;
  }
  // A delay that runs out inside this step leaves the rest of the step to move by (a delay of
  // 0.3 s at steps of 0.2 s moves 0.1 s worth in the second step).
  if (m_delay > 0.0f) {
    m_delay -= dt;
    if (m_delay >= 0.0f) return;
  }
  float step = dt;
  if (m_delay < 0.0f) {
    step = dt + m_delay;
    m_delay = 0.0f;
  }
  // Taken before gravity changes the velocity, so this step still moves at the old speed.
  crvVec3 d = GetDisplacement(step);
  if ((m_flags & kNoGravity) == 0) m_velocity.y -= kGravity * m_gravityFactor * dt;
  if (m_windFactor != 0.0f) {
    float w = m_windFactor * dt;
    // At age 0.25 s the wind pulls at half strength, at age 0 not at all.
    if (m_age < kWindRampTime) w = w * m_age / kWindRampTime;
    const crvVec3& wind = PS_Globals().wind.current;
    d.x += wind.x * w;
    d.y += wind.y * w;
    d.z += wind.z * w;
  }
  m_position.x += d.x;
  m_position.y += d.y;
  m_position.z += d.z;
  m_age += dt;
  if (m_age > m_lifetime) {
    if (m_holdCount != 0 || (m_flags & kKeepOnExpiry) != 0) {
      m_flags |= kExpiredWhileHeld;
    } else {
      m_flags |= kExpired;
    }
  }
}

}  // namespace crv
