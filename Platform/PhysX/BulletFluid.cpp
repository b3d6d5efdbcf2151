// Fluids of the physics services as simple particles: gravity and force fields, lifetimes,
// drains, collisions with the static shapes (height fields read directly, planes as half spaces,
// other shapes by a ray along the particle's move) and emitters. Particles do not act on each
// other or on moving bodies.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {

constexpr uint32_t kMaxFluidParticles = 32767;
// How far behind a particle the ray along its move starts (more than Bullet's shape margin).
constexpr float kRayBackoff = 0.1f;
// The fluids' collider grid has at most this many cells a side.
constexpr uint32_t kMaxCellsASide = 256;
constexpr float kPi = 3.14159265f;

static bool InUnit(float value) { return value >= 0.0f && value <= 1.0f; }
static bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

namespace {

template <typename T>
const T* Strided(const T* base, uint32_t stride, uint32_t index, uint32_t natural) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(base);
  return reinterpret_cast<const T*>(bytes + static_cast<size_t>(index) * (stride != 0 ? stride : natural));
}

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

void Fluid::applyFields(float dt, const FluidWorld& world) {
  // A particle's mass at rest spacing and density; a field that scales by volume gives each the
  // volume one particle stands for.
  const float spacing = m_desc.restParticlesPerMeter;
  const float volume = 1.0f / (spacing * spacing * spacing);
  const float inverseMass = 1.0f / (m_desc.restDensity * volume);
  for (const FieldInStep& in : *world.fields) {
    const ForceField& field = *in.field;
    const NxForceFieldType type = field.getFluidType();
    if (type == NX_FF_TYPE_NO_INTERACTION) continue;
    float scale = world.scene->getForceFieldScale(field.getForceFieldVariety(), m_forceFieldMaterial) * dt;
    if ((field.getFlags() & NX_FFF_VOLUMETRIC_SCALING_FLUID) != 0) scale *= volume;
    // A gravitational field gives an acceleration, the others a force on the particle's mass.
    if (type != NX_FF_TYPE_GRAVITATIONAL) scale *= inverseMass;
    for (Particle& particle : m_particles) {
      if (!in.contains(particle.position)) continue;
      const NxVec3 f = field.force(in.frame, particle.position, particle.velocity, *world.draws);
      particle.velocity = particle.velocity + f * scale;
    }
  }
}

namespace {

// The height of a height field's surface at (u, v) in sample units, over the two triangles of
// the cell that the physics world uses (split along the diagonal from (1, 0) to (0, 1)), with the
// surface's slopes per unit along x and z in the field's frame. False outside the samples.
[[gnu::always_inline]] inline bool SurfaceAt(const FluidColliders::Collider& c, float u, float v, float& height,
                                             float& slopeX, float& slopeZ) {
  if (!(u >= 0.0f && v >= 0.0f && u <= c.lastRow && v <= c.lastColumn)) return false;
  const uint32_t i = std::min(static_cast<uint32_t>(u), c.rows - 2);
  const uint32_t j = std::min(static_cast<uint32_t>(v), c.columns - 2);
  const float fu = u - static_cast<float>(i);
  const float fv = v - static_cast<float>(j);
  // Samples lie row fastest.
  const short* at = c.heights + static_cast<size_t>(j) * c.rows + i;
  const float h00 = static_cast<float>(at[0]);
  const float h10 = static_cast<float>(at[1]);
  const float h01 = static_cast<float>(at[c.rows]);
  float du;
  float dv;
  if (fu + fv <= 1.0f) {
    du = h10 - h00;
    dv = h01 - h00;
    height = (h00 + fu * du + fv * dv) * c.heightScale;
  } else {
    const float h11 = static_cast<float>(at[c.rows + 1]);
    du = h11 - h01;
    dv = h11 - h10;
    height = (h11 - (1.0f - fu) * du - (1.0f - fv) * dv) * c.heightScale;
  }
  slopeX = du * c.heightScale * c.inverseRowScale;
  slopeZ = dv * c.heightScale * c.inverseColumnScale;
  return true;
}

// The velocity after touching a surface of the normal: the part into it goes back by the
// restitution (nothing below the resting speed), the part along it loses the friction's share.
[[gnu::always_inline]] inline void Bounce(NxVec3& velocity, const NxVec3& normal, float restitution, float friction,
                                          float restingSpeed) {
  const float into = Dot(velocity, normal);
  if (into >= 0.0f) return;
  const NxVec3 along = velocity - normal * into;
  float back = -into * restitution;
  if (back < restingSpeed) back = 0.0f;
  velocity = along * (1.0f - friction) + normal * back;
}

// A ray along a particle's move from `from` to `p` against the body: on a hit, `p` stands the
// radius off the surface and `normal` is the surface's.
[[gnu::noinline]] bool RayHit(const btCollisionObject& object, const NxVec3& from, NxVec3& p, float radius,
                              NxVec3& normal) {
  const NxVec3 move = p - from;
  const float length = Length(move);
  if (length <= 0.0f) return false;
  // The ray starts a little behind the particle (a ray that starts within a shape's margin meets
  // nothing, and a resting particle sits closer than that) and reaches the particle's distance
  // beyond the end, so that it stops short of the shape.
  const NxVec3 back = from - move * (kRayBackoff / length);
  const NxVec3 reach = p + move * (radius / length);
  const btVector3 start(back.x, back.y, back.z);
  const btVector3 stop(reach.x, reach.y, reach.z);
  btCollisionWorld::ClosestRayResultCallback hit(start, stop);
  btTransform fromPose;
  fromPose.setIdentity();
  fromPose.setOrigin(start);
  btTransform toPose;
  toPose.setIdentity();
  toPose.setOrigin(stop);
  btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                  object.getWorldTransform(), hit);
  if (!hit.hasHit()) return false;
  normal = {hit.m_hitNormalWorld.x(), hit.m_hitNormalWorld.y(), hit.m_hitNormalWorld.z()};
  const NxVec3 at{hit.m_hitPointWorld.x(), hit.m_hitPointWorld.y(), hit.m_hitPointWorld.z()};
  p = at + normal * radius;
  return true;
}

// What one step's collisions read.
struct Touch {
  FluidColliders::Grid grid;
  const FluidColliders::Extent* extents = nullptr;
  const FluidColliders::Plane* planes = nullptr;
  size_t planeCount = 0;
  uint32_t groups = 0;  // the groups that collide with the fluid's, a bit each
  float radius = 0.0f;
  float restingSpeed = 0.0f;
  float restitution = 0.0f;
  float friction = 0.0f;
  const FluidColliders::Collider* far = nullptr;  // the colliders beyond the grid's reach
  size_t farCount = 0;
};

// One collider against a particle that moved from `from` to `p`: false when a draining one takes it.
[[gnu::always_inline]] inline bool MeetOne(const FluidColliders::Collider& c, NxVec3& p, NxVec3& v, const NxVec3& from,
                                           const Touch& k) {
  if (((k.groups >> (c.group % kNxCollisionGroups)) & 1u) == 0) return true;
  if (c.heightField) {
    if (p.y > c.top + k.radius) return true;
    const NxVec3 local = c.translationOnly ? p - c.origin : ApplyBack(k.extents[c.index].pose, p);
    float height;
    float sx;
    float sz;
    if (!SurfaceAt(c, local.x * c.inverseRowScale, local.z * c.inverseColumnScale, height, sx, sz)) return true;
    if (local.y >= height + k.radius) return true;
    if (c.drain) return false;
    const float inverse = 1.0f / std::sqrt(1.0f + sx * sx + sz * sz);
    NxVec3 normal{-sx * inverse, inverse, -sz * inverse};
    if (c.translationOnly) {
      p.y = height + k.radius + c.origin.y;
    } else {
      const NxMat34& pose = k.extents[c.index].pose;
      normal = Rotate(pose, normal);
      p = Apply(pose, {local.x, height + k.radius, local.z});
    }
    Bounce(v, normal, k.restitution, k.friction, k.restingSpeed);
    return true;
  }
  // Other shapes: the move's bounds first, then a ray along it (out of line: it is rare).
  const FluidColliders::Extent& e = k.extents[c.index];
  if (std::max(from.x, p.x) + k.radius < e.low.x || std::min(from.x, p.x) - k.radius > e.high.x ||
      std::max(from.y, p.y) + k.radius < e.low.y || std::min(from.y, p.y) - k.radius > e.high.y ||
      std::max(from.z, p.z) + k.radius < e.low.z || std::min(from.z, p.z) - k.radius > e.high.z) {
    return true;
  }
  NxVec3 normal;
  if (!RayHit(*e.object, from, p, k.radius, normal)) return true;
  if (c.drain) return false;
  Bounce(v, normal, k.restitution, k.friction, k.restingSpeed);
  return true;
}

// A particle that moved from `from` to `p` against the solid planes and the colliders of its
// cell: false when a draining one takes it.
[[gnu::always_inline]] inline bool Meet(NxVec3& p, NxVec3& v, const NxVec3& from, const Touch& k) {
  for (size_t i = 0; i < k.planeCount; ++i) {
    const FluidColliders::Plane& plane = k.planes[i];
    const float side = Dot(plane.normal, p) - plane.d;
    if (side < k.radius && ((k.groups >> (plane.group % kNxCollisionGroups)) & 1u) != 0) {
      p = p + plane.normal * (k.radius - side);
      Bounce(v, plane.normal, k.restitution, k.friction, k.restingSpeed);
    }
  }
  const auto [first, last] = k.grid.near(p.x, p.z);
  for (const FluidColliders::Collider* it = first; it != last; ++it) {
    if (!MeetOne(*it, p, v, from, k)) return false;
  }
  for (size_t i = 0; i < k.farCount; ++i) {
    if (!MeetOne(k.far[i], p, v, from, k)) return false;
  }
  return true;
}

}  // namespace

void Fluid::step(float dt, const NxVec3& gravity, const FluidWorld& world) {
  if ((m_desc.flags & NX_FF_ENABLED) == 0 || dt <= 0.0f) return;
  if (world.fields != nullptr && !world.fields->empty()) applyFields(dt, world);
  const bool gravityOn = (m_desc.flags & NX_FF_DISABLE_GRAVITY) == 0;
  const NxVec3 dv = gravityOn ? gravity * dt : NxVec3{};
  const float keep = m_desc.damping > 0.0f ? std::max(0.0f, 1.0f - m_desc.damping * dt) : 1.0f;
  // Particles keep this far from what they touch; below the resting speed they stop bouncing.
  const float radius = m_desc.collisionDistanceMultiplier / m_desc.restParticlesPerMeter;
  const float restingSpeed = 2.0f * Length(gravity) * dt;
  const float restitution = m_desc.restitutionForStaticShapes;
  const float friction = m_desc.dynamicFrictionForStaticShapes;
  const FluidColliders& colliders = *world.colliders;
  const std::vector<FluidColliders::Plane>& planes = colliders.planes();
  // The groups the fluid's collides with, a bit each.
  uint32_t groups = 0;
  for (uint32_t g = 0; g < kNxCollisionGroups; ++g) {
    if ((*world.pairs)[m_desc.collisionGroup % kNxCollisionGroups][g]) groups |= 1u << g;
  }
  const FluidColliders::Plane* drainList = colliders.drains().data();
  const size_t drainCount = colliders.drains().size();
  const bool collides = (m_desc.collisionMethod & NX_F_STATIC) != 0;
  Touch touch;
  touch.grid = colliders.grid();
  touch.extents = colliders.extents().data();
  touch.planes = planes.data();
  touch.planeCount = planes.size();
  touch.groups = groups;
  touch.radius = radius;
  touch.restingSpeed = restingSpeed;
  touch.restitution = restitution;
  touch.friction = friction;
  touch.far = colliders.far().data();
  touch.farCount = colliders.far().size();
  // The draining planes a particle meets after its move: false when it is gone.
  const auto meet = [&](Particle& particle) {
    const NxVec3& p = particle.position;
    for (size_t i = 0; i < drainCount; ++i) {
      if (Dot(drainList[i].normal, p) < drainList[i].d) return false;
    }
    return true;
  };
  // Kept particles move down over the removed ones, in order.
  Particle* kept = m_particles.data();
  const Particle* end = kept + m_particles.size();
  for (Particle* q = m_particles.data(); q != end; ++q) {
    Particle& particle = *q;
    const NxVec3 from = particle.position;
    particle.velocity = particle.velocity + dv;
    if (keep != 1.0f) particle.velocity = particle.velocity * keep;
    particle.position = particle.position + particle.velocity * dt;
    if (particle.life > 0.0f) {
      particle.life -= dt;
      if (particle.life <= 0.0f) continue;
    }
    if (!meet(particle)) continue;
    // The colliders, out of line: the step's loop keeps its values in registers.
    if (collides && !Meet(particle.position, particle.velocity, from, touch)) continue;
    if (kept != q) *kept = particle;
    ++kept;
  }
  m_particles.resize(static_cast<size_t>(kept - m_particles.data()));
  for (const std::unique_ptr<FluidEmitter>& emitter : m_emitters) {
    if ((emitter->getDesc().flags & NX_FEF_ENABLED) != 0) emit(*emitter, dt);
  }
  write();
}

void Fluid::write(uint32_t first) {
  const NxParticleData& out = m_desc.particlesWriteData;
  const auto count = static_cast<uint32_t>(m_particles.size());
  const Particle* particles = m_particles.data();
  // One pass per buffer, each with its own stride.
  if (out.bufferPos != nullptr) {
    const size_t stride = out.bufferPosByteStride != 0 ? out.bufferPosByteStride : 12;
    auto* bytes = reinterpret_cast<unsigned char*>(out.bufferPos) + first * stride;
    for (uint32_t i = first; i < count; ++i, bytes += stride) {
      float* p = reinterpret_cast<float*>(bytes);
      p[0] = particles[i].position.x;
      p[1] = particles[i].position.y;
      p[2] = particles[i].position.z;
    }
  }
  if (out.bufferVel != nullptr) {
    const size_t stride = out.bufferVelByteStride != 0 ? out.bufferVelByteStride : 12;
    auto* bytes = reinterpret_cast<unsigned char*>(out.bufferVel) + first * stride;
    for (uint32_t i = first; i < count; ++i, bytes += stride) {
      float* v = reinterpret_cast<float*>(bytes);
      v[0] = particles[i].velocity.x;
      v[1] = particles[i].velocity.y;
      v[2] = particles[i].velocity.z;
    }
  }
  if (out.bufferLife != nullptr) {
    const size_t stride = out.bufferLifeByteStride != 0 ? out.bufferLifeByteStride : 4;
    auto* bytes = reinterpret_cast<unsigned char*>(out.bufferLife) + first * stride;
    for (uint32_t i = first; i < count; ++i, bytes += stride) *reinterpret_cast<float*>(bytes) = particles[i].life;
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

void FluidColliders::build(const std::vector<NxActor*>& actors) {
  m_drains.clear();
  m_planes.clear();
  m_colliders.clear();
  m_extents.clear();
  m_heights.clear();
  // Where each height field's samples start in the store, filled in once the store has grown.
  std::vector<std::pair<size_t, const HeightField*>> samples;
  for (const NxActor* held : actors) {
    const auto* actor = static_cast<const Actor*>(held);
    if (actor->moving() || actor->readActorFlag(NX_AF_FLUID_DISABLE_COLLISION)) continue;
    const NxMat34 pose = actor->getGlobalPose();
    bool body = false;
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i) {
      const auto* shape = static_cast<const Shape*>(actor->getShapes()[i]);
      const bool drain = (shape->getFlags() & NX_SF_FLUID_DRAIN) != 0;
      const NxMat34 world = Compose(pose, shape->getLocalPose());
      if (shape->getType() == NX_SHAPE_PLANE) {
        const NxVec3 normal = Rotate(world, shape->planeNormal());
        (drain ? m_drains : m_planes)
            .push_back({normal, shape->planeDistance() + Dot(normal, world.t), shape->getGroup(), drain, actor});
        continue;
      }
      Collider c;
      Extent e;
      c.group = shape->getGroup();
      c.drain = drain;
      e.actor = actor;
      e.pose = world;
      if (shape->getType() != NX_SHAPE_HEIGHTFIELD) {
        // The rest answer a ray through the actor's own body, once per actor.
        if (body) continue;
        body = true;
        btVector3 low;
        btVector3 high;
        const btCollisionObject& object = actor->body();
        object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
        e.low = {low.x(), low.y(), low.z()};
        e.high = {high.x(), high.y(), high.z()};
        e.object = &object;
        c.top = e.high.y;
        m_colliders.push_back(c);
        m_extents.push_back(e);
        continue;
      }
      const HeightField* field = shape->heightField();
      // A field without samples to span or of no extent holds nothing.
      if (field == nullptr || field->getNbRows() < 2 || field->getNbColumns() < 2) continue;
      if (!(shape->rowScale() > 0.0f && shape->columnScale() > 0.0f)) continue;
      c.heightField = true;
      c.translationOnly = IsTranslation(world);
      c.origin = world.t;
      c.rows = field->getNbRows();
      c.columns = field->getNbColumns();
      c.lastRow = static_cast<float>(c.rows - 1);
      c.lastColumn = static_cast<float>(c.columns - 1);
      c.heightScale = shape->heightScale();
      c.inverseRowScale = 1.0f / shape->rowScale();
      c.inverseColumnScale = 1.0f / shape->columnScale();
      // The field's box in its frame, turned into the world.
      const float lowY = std::min(field->lowest() * c.heightScale, field->highest() * c.heightScale);
      const float highY = std::max(field->lowest() * c.heightScale, field->highest() * c.heightScale);
      const float sizeX = static_cast<float>(c.rows - 1) * shape->rowScale();
      const float sizeZ = static_cast<float>(c.columns - 1) * shape->columnScale();
      e.low = {FLT_MAX, FLT_MAX, FLT_MAX};
      e.high = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
      for (int corner = 0; corner < 8; ++corner) {
        const NxVec3 at = Apply(world, {(corner & 1) != 0 ? sizeX : 0.0f, (corner & 2) != 0 ? highY : lowY,
                                        (corner & 4) != 0 ? sizeZ : 0.0f});
        e.low = {std::min(e.low.x, at.x), std::min(e.low.y, at.y), std::min(e.low.z, at.z)};
        e.high = {std::max(e.high.x, at.x), std::max(e.high.y, at.y), std::max(e.high.z, at.z)};
      }
      c.top = e.high.y;
      samples.emplace_back(m_heights.size(), field);
      m_heights.insert(m_heights.end(), field->heights(), field->heights() + static_cast<size_t>(c.rows) * c.columns);
      m_colliders.push_back(c);
      m_extents.push_back(e);
    }
  }
  size_t next = 0;
  for (uint32_t index = 0; index < m_colliders.size(); ++index) {
    Collider& c = m_colliders[index];
    c.index = index;
    if (c.heightField) c.heights = m_heights.data() + samples[next++].first;
  }
  m_cellsX = m_cellsZ = 0;
  m_cellsXLimit = m_cellsZLimit = 0.0f;
  m_cellStart.assign(1, 0);
  m_items.clear();
  m_far.clear();
  // Colliders beyond the grid's reach stay out of it.
  std::vector<uint32_t> gridded;
  for (uint32_t at = 0; at < m_colliders.size(); ++at) {
    const Extent& e = m_extents[at];
    const auto within = [](float value) { return value >= -kGridReach && value <= kGridReach; };
    if (within(e.low.x) && within(e.low.z) && within(e.high.x) && within(e.high.z)) {
      gridded.push_back(at);
    } else {
      m_far.push_back(m_colliders[at]);
    }
  }
  if (gridded.empty()) return;
  // A grid over the colliders' bounds, its cells as wide as the narrowest collider (at least one
  // unit) and at most 256 a side.
  float lowX = FLT_MAX, lowZ = FLT_MAX, highX = -FLT_MAX, highZ = -FLT_MAX, cell = FLT_MAX;
  for (const uint32_t at : gridded) {
    const Extent& c = m_extents[at];
    lowX = std::min(lowX, c.low.x);
    lowZ = std::min(lowZ, c.low.z);
    highX = std::max(highX, c.high.x);
    highZ = std::max(highZ, c.high.z);
    cell = std::min(cell, std::max(c.high.x - c.low.x, c.high.z - c.low.z));
  }
  cell = std::max({cell, 1.0f, (highX - lowX) / kMaxCellsASide, (highZ - lowZ) / kMaxCellsASide});
  m_originX = lowX;
  m_originZ = lowZ;
  m_inverseCell = 1.0f / cell;
  // Float to cell index, held to [0, top] before the conversion (bounds may be huge or not numbers).
  const auto index = [](float value, uint32_t top) {
    return value >= 0.0f ? (value < static_cast<float>(top) ? static_cast<uint32_t>(value) : top) : 0u;
  };
  const auto cellsOver = [cell, &index](float extent) {
    return std::max(index(std::ceil(extent / cell), kMaxCellsASide), 1u);
  };
  m_cellsX = cellsOver(highX - lowX);
  m_cellsZ = cellsOver(highZ - lowZ);
  m_cellsXLimit = static_cast<float>(m_cellsX);
  m_cellsZLimit = static_cast<float>(m_cellsZ);
  // A collider's cells: from the one holding its low corner to the one before its high corner
  // (the one holding it when it lies inside a cell), so that colliders that tile the ground take
  // one cell each.
  const auto span = [this, &index](float low, float high, float origin, uint32_t cells, uint32_t& first,
                                   uint32_t& last) {
    first = index((low - origin) * m_inverseCell, cells - 1);
    last = std::max(index(std::ceil((high - origin) * m_inverseCell) - 1.0f, cells - 1), first);
  };
  std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(m_cellsX) * m_cellsZ);
  for (const uint32_t at : gridded) {
    const Extent& c = m_extents[at];
    uint32_t x0, x1, z0, z1;
    span(c.low.x, c.high.x, m_originX, m_cellsX, x0, x1);
    span(c.low.z, c.high.z, m_originZ, m_cellsZ, z0, z1);
    for (uint32_t z = z0; z <= z1; ++z) {
      for (uint32_t x = x0; x <= x1; ++x) cells[static_cast<size_t>(z) * m_cellsX + x].push_back(at);
    }
  }
  m_cellStart.clear();
  m_cellStart.reserve(cells.size() + 1);
  for (const std::vector<uint32_t>& list : cells) {
    m_cellStart.push_back(static_cast<uint32_t>(m_items.size()));
    for (const uint32_t which : list) m_items.push_back(m_colliders[which]);
  }
  m_cellStart.push_back(static_cast<uint32_t>(m_items.size()));
}

void Scene::stepFluids(float dt) {
  if (m_fluids.empty()) return;
  if (m_collidersStale) {
    m_colliders.build(m_actorList);
    m_collidersStale = false;
  }
  collectFields(m_stepFields);
  FluidWorld world;
  world.colliders = &m_colliders;
  world.pairs = &m_pairs;
  world.fields = &m_stepFields;
  world.scene = this;
  world.draws = &m_noiseDraws;
  const btVector3 g = m_world->getGravity();
  for (const std::unique_ptr<Fluid>& fluid : m_fluids) fluid->step(dt, {g.x(), g.y(), g.z()}, world);
}

}  // namespace nxbullet
