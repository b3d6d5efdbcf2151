// Fluids of the physics services as particle state: ballistic particles with lifetimes, drains
// and emitters. Bullet does not see them.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {

constexpr uint32_t kMaxFluidParticles = 32767;
constexpr float kPi = 3.14159265f;

static bool InUnit(float value) { return value >= 0.0f && value <= 1.0f; }
static bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

namespace {

template <typename T>
T* Strided(T* base, uint32_t stride, uint32_t index, uint32_t natural) {
  auto* bytes = reinterpret_cast<unsigned char*>(base);
  return reinterpret_cast<T*>(bytes + static_cast<size_t>(index) * (stride != 0 ? stride : natural));
}
template <typename T>
const T* Strided(const T* base, uint32_t stride, uint32_t index, uint32_t natural) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(base);
  return reinterpret_cast<const T*>(bytes + static_cast<size_t>(index) * (stride != 0 ? stride : natural));
}

NxVec3 Rotate(const NxMat34& pose, const NxVec3& v) {
  return {pose.axisX.x * v.x + pose.axisY.x * v.y + pose.axisZ.x * v.z,
          pose.axisX.y * v.x + pose.axisY.y * v.y + pose.axisZ.y * v.z,
          pose.axisX.z * v.x + pose.axisY.z * v.y + pose.axisZ.z * v.z};
}
NxVec3 Apply(const NxMat34& pose, const NxVec3& v) {
  const NxVec3 r = Rotate(pose, v);
  return {r.x + pose.t.x, r.y + pose.t.y, r.z + pose.t.z};
}
NxMat34 Compose(const NxMat34& outer, const NxMat34& inner) {
  NxMat34 out;
  out.axisX = Rotate(outer, inner.axisX);
  out.axisY = Rotate(outer, inner.axisY);
  out.axisZ = Rotate(outer, inner.axisZ);
  out.t = Apply(outer, inner.t);
  return out;
}
float Dot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

}  // namespace nxbullet

using nxbullet::InUnit;
using nxbullet::kMaxFluidParticles;
using nxbullet::kPi;
using nxbullet::PowerOfTwo;

bool NxFluidDesc::isValid() const {
  if (maxParticles < 1 || maxParticles > kMaxFluidParticles) return false;
  if (!(restParticlesPerMeter > 0.0f) || !(restDensity > 0.0f) || !(kernelRadiusMultiplier >= 1.0f)) return false;
  if (!(motionLimitMultiplier > 0.0f) || !(collisionDistanceMultiplier > 0.0f)) return false;
  if (packetSizeMultiplier < 4 || !PowerOfTwo(packetSizeMultiplier)) return false;
  if (!(stiffness > 0.0f) || !(viscosity > 0.0f) || !(surfaceTension >= 0.0f) || !(damping >= 0.0f)) return false;
  if (!InUnit(restitutionForStaticShapes) || !InUnit(dynamicFrictionForStaticShapes)) return false;
  if (!InUnit(restitutionForDynamicShapes) || !InUnit(dynamicFrictionForDynamicShapes)) return false;
  return particlesWriteData.numParticlesPtr != nullptr;
}

bool NxFluidEmitterDesc::isValid() const {
  if (type != NX_FE_CONSTANT_PRESSURE && type != NX_FE_CONSTANT_FLOW_RATE) return false;
  if (shape != NX_FE_RECTANGULAR && shape != NX_FE_ELLIPSE) return false;
  if (!(dimensionX >= 0.0f) || !(dimensionY >= 0.0f) || !(fluidVelocityMagnitude >= 0.0f)) return false;
  if (!(rate >= 0.0f) || !(particleLifetime >= 0.0f) || !(repulsionCoefficient >= 0.0f)) return false;
  if (!(randomPos.x >= 0.0f) || !(randomPos.y >= 0.0f) || !(randomPos.z >= 0.0f)) return false;
  return randomAngle >= 0.0f && randomAngle <= kPi && frameShape != nullptr;
}

namespace nxbullet {

uint32_t Fluid::addParticles(const NxParticleData& data) {
  if (data.numParticlesPtr == nullptr || data.bufferPos == nullptr) return 0;
  const uint32_t room = m_desc.maxParticles - std::min<uint32_t>(m_desc.maxParticles, getNbParticles());
  const uint32_t count = std::min(*data.numParticlesPtr, room);
  for (uint32_t i = 0; i < count; ++i) {
    Particle particle;
    const float* p = Strided<const float>(data.bufferPos, data.bufferPosByteStride, i, 12);
    particle.position = {p[0], p[1], p[2]};
    if (data.bufferVel != nullptr) {
      const float* v = Strided<const float>(data.bufferVel, data.bufferVelByteStride, i, 12);
      particle.velocity = {v[0], v[1], v[2]};
    }
    if (data.bufferLife != nullptr) particle.life = *Strided<const float>(data.bufferLife, data.bufferLifeByteStride, i, 4);
    m_particles.push_back(particle);
  }
  write();
  return count;
}

NxFluidEmitter* Fluid::createEmitter(const NxFluidEmitterDesc& desc) {
  if (!desc.isValid()) return nullptr;
  return m_emitters.emplace_back(std::make_unique<FluidEmitter>(desc)).get();
}

void Fluid::releaseEmitter(NxFluidEmitter& emitter) {
  std::erase_if(m_emitters, [&emitter](const std::unique_ptr<FluidEmitter>& held) { return held.get() == &emitter; });
}

void Fluid::releaseEmittersOf(const NxActor& actor) {
  std::erase_if(m_emitters,
                [&actor](const std::unique_ptr<FluidEmitter>& held) { return &held->getFrameShape()->getActor() == &actor; });
}

void Fluid::emit(FluidEmitter& emitter, float dt) {
  const NxFluidEmitterDesc& desc = emitter.getDesc();
  const float area = desc.dimensionX * desc.dimensionY * 4.0f;
  const float spacing = m_desc.restParticlesPerMeter;
  const float perSecond = desc.type == NX_FE_CONSTANT_FLOW_RATE
                              ? desc.rate
                              : area * desc.fluidVelocityMagnitude * spacing * spacing * spacing;
  emitter.owed() += perSecond * dt;
  const NxShape& frame = *desc.frameShape;
  const NxMat34 pose = Compose(Compose(frame.getActor().getGlobalPose(), frame.getLocalPose()), desc.relPose);
  const auto draw = [this]() {
    m_draws = m_draws * 1664525u + 1013904223u;
    return static_cast<float>(m_draws >> 8) / 16777216.0f * 2.0f - 1.0f;  // -1 to 1
  };
  while (emitter.owed() >= 1.0f && m_particles.size() < m_desc.maxParticles) {
    emitter.owed() -= 1.0f;
    float x = draw();
    float y = draw();
    if (desc.shape == NX_FE_ELLIPSE && x * x + y * y > 1.0f) {
      const float length = std::sqrt(x * x + y * y);
      x /= length;
      y /= length;
    }
    const NxVec3 local{x * desc.dimensionX + draw() * desc.randomPos.x, y * desc.dimensionY + draw() * desc.randomPos.y,
                       draw() * desc.randomPos.z};
    const float tilt = draw() * desc.randomAngle;
    const float turn = draw() * kPi;
    const NxVec3 direction{std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt)};
    Particle particle;
    particle.position = Apply(pose, local);
    const NxVec3 v = Rotate(pose, direction);
    const float speed = desc.fluidVelocityMagnitude;
    particle.velocity = {v.x * speed, v.y * speed, v.z * speed};
    if ((desc.flags & NX_FEF_ADD_BODY_VELOCITY) != 0) {
      const NxVec3 body = frame.getActor().getLinearVelocity();
      particle.velocity = {particle.velocity.x + body.x, particle.velocity.y + body.y, particle.velocity.z + body.z};
    }
    particle.life = desc.particleLifetime;
    m_particles.push_back(particle);
  }
  // Owed particles do not pile up while the fluid is full.
  emitter.owed() = std::min(emitter.owed(), 1.0f);
}

void Fluid::step(float dt, const NxVec3& gravity, const std::vector<std::pair<NxVec3, float>>& drains) {
  if ((m_desc.flags & NX_FF_ENABLED) == 0 || dt <= 0.0f) return;
  const NxVec3 dv = (m_desc.flags & NX_FF_DISABLE_GRAVITY) == 0 ? NxVec3{gravity.x * dt, gravity.y * dt, gravity.z * dt}
                                                                 : NxVec3{};
  const std::pair<NxVec3, float>* drain = drains.data();
  const size_t drainCount = drains.size();
  // Kept particles move down over the removed ones, in order.
  Particle* kept = m_particles.data();
  const Particle* end = kept + m_particles.size();
  for (Particle* q = m_particles.data(); q != end; ++q) {
    Particle particle = *q;
    particle.velocity = {particle.velocity.x + dv.x, particle.velocity.y + dv.y, particle.velocity.z + dv.z};
    particle.position = {particle.position.x + particle.velocity.x * dt, particle.position.y + particle.velocity.y * dt,
                         particle.position.z + particle.velocity.z * dt};
    bool gone = false;
    if (particle.life > 0.0f) {
      particle.life -= dt;
      gone = particle.life <= 0.0f;
    }
    for (size_t d = 0; d < drainCount && !gone; ++d) gone = Dot(drain[d].first, particle.position) < drain[d].second;
    if (!gone) *kept++ = particle;
  }
  m_particles.resize(static_cast<size_t>(kept - m_particles.data()));
  for (const std::unique_ptr<FluidEmitter>& emitter : m_emitters) {
    if ((emitter->getDesc().flags & NX_FEF_ENABLED) != 0) emit(*emitter, dt);
  }
  write();
}

void Fluid::write() {
  const NxParticleData& out = m_desc.particlesWriteData;
  const auto count = static_cast<uint32_t>(m_particles.size());
  const Particle* particle = m_particles.data();
  for (uint32_t i = 0; i < count; ++i, ++particle) {
    if (out.bufferPos != nullptr) {
      float* p = Strided(out.bufferPos, out.bufferPosByteStride, i, 12);
      p[0] = particle->position.x;
      p[1] = particle->position.y;
      p[2] = particle->position.z;
    }
    if (out.bufferVel != nullptr) {
      float* v = Strided(out.bufferVel, out.bufferVelByteStride, i, 12);
      v[0] = particle->velocity.x;
      v[1] = particle->velocity.y;
      v[2] = particle->velocity.z;
    }
    if (out.bufferLife != nullptr) *Strided(out.bufferLife, out.bufferLifeByteStride, i, 4) = particle->life;
  }
  if (out.numParticlesPtr != nullptr) *out.numParticlesPtr = count;
}

NxFluid* Scene::createFluid(const NxFluidDesc& desc) {
  if (!desc.isValid()) return nullptr;
  if ((desc.flags & NX_FF_HARDWARE) != 0 && !NxRuntime().reportHardware) return nullptr;
  Fluid* fluid = m_fluids.emplace_back(std::make_unique<Fluid>(desc)).get();
  fluid->write();
  return fluid;
}

void Scene::releaseFluid(NxFluid& fluid) {
  std::erase_if(m_fluids, [&fluid](const std::unique_ptr<Fluid>& held) { return held.get() == &fluid; });
}

void Scene::stepFluids(float dt) {
  if (m_fluids.empty()) return;
  std::vector<std::pair<NxVec3, float>> drains;
  for (NxActor* actor : m_actorList) {
    const NxMat34 pose = actor->getGlobalPose();
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i) {
      const auto* shape = static_cast<const Shape*>(actor->getShapes()[i]);
      if (shape->getType() != NX_SHAPE_PLANE || (shape->getFlags() & NX_SF_FLUID_DRAIN) == 0) continue;
      const NxMat34 world = Compose(pose, shape->getLocalPose());
      const NxVec3 normal = Rotate(world, shape->planeNormal());
      drains.emplace_back(normal, shape->planeDistance() + Dot(normal, world.t));
    }
  }
  const btVector3 g = m_world->getGravity();
  for (const std::unique_ptr<Fluid>& fluid : m_fluids) fluid->step(dt, {g.x(), g.y(), g.z()}, drains);
}

}  // namespace nxbullet
