// Actors and shapes of the physics services over Bullet: one rigid body per actor, its shapes
// gathered into a compound (children keep their local poses), a height field read as Bullet's
// 16-bit terrain.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <memory>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {

// Bullet's matrix constructor takes its values row by row, so the images of the axes are laid out
// as columns. Passing them as rows would give the inverse rotation.
btTransform ToBullet(const NxMat34& pose) {
  const btMatrix3x3 basis(pose.axisX.x, pose.axisY.x, pose.axisZ.x,  //
                          pose.axisX.y, pose.axisY.y, pose.axisZ.y,  //
                          pose.axisX.z, pose.axisY.z, pose.axisZ.z);
  return btTransform(basis, btVector3(pose.t.x, pose.t.y, pose.t.z));
}

// Reads the columns back, so it undoes ToBullet. For a quarter turn about z, axisX is (0, 1, 0)
// and its 1 comes from b[1][0].
NxMat34 FromBullet(const btTransform& transform) {
  const btMatrix3x3& b = transform.getBasis();
  const btVector3& o = transform.getOrigin();
  NxMat34 pose;
  pose.axisX = {b[0][0], b[1][0], b[2][0]};
  pose.axisY = {b[0][1], b[1][1], b[2][1]};
  pose.axisZ = {b[0][2], b[1][2], b[2][2]};
  pose.t = {o.x(), o.y(), o.z()};
  return pose;
}

namespace {

constexpr float kPi = 3.14159265f;

// Compares exactly with a default-constructed pose. A pose that is off by a rounding error counts
// as not identity, which merely makes build wrap the shape in a compound.
bool IsIdentity(const NxMat34& pose) {
  const NxMat34 identity;
  auto same = [](const NxVec3& a, const NxVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  return same(pose.axisX, identity.axisX) && same(pose.axisY, identity.axisY) && same(pose.axisZ, identity.axisZ) &&
         same(pose.t, identity.t);
}

}  // namespace

HeightField::HeightField(const NxHeightFieldDesc& desc) : m_rows(desc.nbRows), m_columns(desc.nbColumns) {
  // Bullet walks its grid x first: the row index (along x) varies fastest.
  m_heights.resize(static_cast<size_t>(m_rows) * m_columns);
  // Heights are copied out, so the descriptor's samples are not needed afterwards. The stride is
  // in bytes and may exceed the size of a sample; memcpy also copes with samples that are not
  // aligned.
  const auto* bytes = static_cast<const unsigned char*>(desc.samples);
  for (uint32_t i = 0; i < m_rows; ++i) {
    for (uint32_t j = 0; j < m_columns; ++j) {
      NxHeightFieldSample sample;
      std::memcpy(&sample, bytes + (static_cast<size_t>(i) * m_columns + j) * desc.sampleStride, sizeof(sample));
      // With 3 rows and 4 columns, the sample at row 2, column 1 is read from index 9 and stored
      // at index 5.
      m_heights[static_cast<size_t>(j) * m_rows + i] = sample.height;
    }
  }
  // The extremes stay in raw sample units. The height scale belongs to the shape descriptor, so
  // one field can serve shapes of different scales. At least one sample is required, because both
  // iterators are dereferenced.
  const auto [low, high] = std::minmax_element(m_heights.begin(), m_heights.end());
  m_lowest = *low;
  m_highest = *high;
}

int16_t HeightField::getHeight(uint32_t row, uint32_t column) const {
  // Outside the grid the answer is 0, which a caller cannot tell from a sample of height 0.
  if (row >= m_rows || column >= m_columns) return 0;
  return m_heights[static_cast<size_t>(column) * m_rows + row];
}

Shape::Shape(Actor& actor, const NxShapeDesc& desc)
    : m_actor(actor),
      m_type(desc.type),
      m_group(desc.group),
      m_localPose(desc.localPose),
      m_flags(desc.shapeFlags),
      m_material(desc.materialIndex),
      m_skinWidth(desc.skinWidth),
      m_box{0.0f, 0.0f, 0.0f} {
  // Keeps the descriptor's figures for later queries; the Bullet geometry is made separately by
  // Actor::makeShape. The casts rely on desc.type naming the descriptor's real type. Planes and
  // height fields get no volume here, and build sets that of convex shapes and meshes from their
  // bounds.
  switch (desc.type) {
    case NX_SHAPE_PLANE:
      m_planeNormal = static_cast<const NxPlaneShapeDesc&>(desc).normal;
      m_planeDistance = static_cast<const NxPlaneShapeDesc&>(desc).d;
      break;
    case NX_SHAPE_BOX:
      m_box = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
      // The dimensions are half extents, hence the factor 8: 0.5, 1 and 2 give a volume of 8.
      m_volume = 8.0f * m_box.x * m_box.y * m_box.z;
      break;
    case NX_SHAPE_SPHERE:
      m_radius = static_cast<const NxSphereShapeDesc&>(desc).radius;
      m_volume = 4.0f / 3.0f * kPi * m_radius * m_radius * m_radius;
      break;
    case NX_SHAPE_CAPSULE:
      m_radius = static_cast<const NxCapsuleShapeDesc&>(desc).radius;
      m_height = static_cast<const NxCapsuleShapeDesc&>(desc).height;
      // A cylinder of m_height plus two half spheres, so m_height excludes the caps: radius 1 and
      // height 2 give about 10.47.
      m_volume = kPi * m_radius * m_radius * (m_height + 4.0f / 3.0f * m_radius);
      break;
    case NX_SHAPE_HEIGHTFIELD: {
      const auto& field = static_cast<const NxHeightFieldShapeDesc&>(desc);
      // A plain pointer; the actor's m_heightFields holds the shared reference that keeps the
      // field alive.
      m_field = static_cast<const HeightField*>(field.heightField);
      m_heightScale = field.heightScale;
      m_rowScale = field.rowScale;
      m_columnScale = field.columnScale;
      break;
    }
    default:
      break;
  }
}

Shape::~Shape() = default;

void Shape::setGroup(uint16_t group) {
  m_group = group;
  // The group reaches Bullet through the actor's body, so the actor has to be built before this is
  // called.
  m_actor.groupChanged();
}

NxActor& Shape::getActor() const { return m_actor; }

// The child shape of one descriptor and the offset Bullet's shape needs to stand where the
// descriptor puts it; null when the descriptor lacks its data.
std::unique_ptr<btCollisionShape> Actor::makeShape(const NxShapeDesc& desc, bool moving, btTransform& offset) {
  // The offset stays identity in all cases except the height field.
  offset.setIdentity();
  switch (desc.type) {
    case NX_SHAPE_PLANE: {
      const auto& plane = static_cast<const NxPlaneShapeDesc&>(desc);
      return std::make_unique<btStaticPlaneShape>(btVector3(plane.normal.x, plane.normal.y, plane.normal.z), plane.d);
    }
    case NX_SHAPE_BOX: {
      const auto& box = static_cast<const NxBoxShapeDesc&>(desc);
      return std::make_unique<btBoxShape>(btVector3(box.dimensions.x, box.dimensions.y, box.dimensions.z));
    }
    case NX_SHAPE_SPHERE:
      return std::make_unique<btSphereShape>(static_cast<const NxSphereShapeDesc&>(desc).radius);
    case NX_SHAPE_CAPSULE: {
      const auto& capsule = static_cast<const NxCapsuleShapeDesc&>(desc);
      // Bullet also measures a capsule's height between the centres of its end spheres, so the
      // descriptor's value passes unchanged.
      return std::make_unique<btCapsuleShape>(capsule.radius, capsule.height);
    }
    case NX_SHAPE_HEIGHTFIELD: {
      const auto& field = static_cast<const NxHeightFieldShapeDesc&>(desc);
      if (field.heightField == nullptr) return nullptr;
      auto* data = static_cast<HeightField*>(field.heightField);
      // Bullet reads the heights in place instead of copying them, so the actor shares ownership
      // of the field for as long as the shape may use it.
      m_heightFields.push_back(data->shared_from_this());
      const float low = static_cast<float>(data->lowest()) * field.heightScale;
      const float high = static_cast<float>(data->highest()) * field.heightScale;
      auto shape = std::make_unique<btHeightfieldTerrainShape>(
          static_cast<int>(data->getNbRows()), static_cast<int>(data->getNbColumns()), data->heights(),
          field.heightScale, low, high, 1, false);
      // The vertical factor is 1 because field.heightScale has already been given to the
      // constructor; scaling y here as well would apply it twice.
      shape->setLocalScaling(btVector3(field.rowScale, 1.0f, field.columnScale));
      // Bullet centres its grid and its height range on the shape's origin.
      offset.setOrigin(btVector3(0.5f * static_cast<float>(data->getNbRows() - 1) * field.rowScale, 0.5f * (low + high),
                                 0.5f * static_cast<float>(data->getNbColumns() - 1) * field.columnScale));
      return shape;
    }
    case NX_SHAPE_CONVEX: {
      const auto& convex = static_cast<const NxConvexShapeDesc&>(desc);
      if (convex.meshData == nullptr) return nullptr;
      auto* mesh = static_cast<Mesh*>(convex.meshData);
      m_meshes.push_back(mesh->shared_from_this());
      return std::make_unique<btConvexHullShape>(mesh->vertices().data(), static_cast<int>(mesh->getNbVertices()),
                                                 static_cast<int>(3 * sizeof(btScalar)));
    }
    case NX_SHAPE_MESH: {
      const auto& triangles = static_cast<const NxTriangleMeshShapeDesc&>(desc);
      if (triangles.meshData == nullptr) return nullptr;
      auto* mesh = static_cast<Mesh*>(static_cast<NxTriangleMesh*>(triangles.meshData));
      m_meshes.push_back(mesh->shared_from_this());
      if (moving) {
        // Bullet moves no triangle soup: a moving mesh collides as its hull.
        return std::make_unique<btConvexHullShape>(mesh->vertices().data(), static_cast<int>(mesh->getNbVertices()),
                                                   static_cast<int>(3 * sizeof(btScalar)));
      }
      // The view points into the mesh's own arrays and the shape points to the view, so both
      // m_meshes and m_meshViews must keep their entries while the shape lives.
      auto view = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(mesh->getNbTriangles()), mesh->indices().data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(mesh->getNbVertices()), mesh->vertices().data(), static_cast<int>(3 * sizeof(btScalar)));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(view.get(), true);
      m_meshViews.push_back(std::move(view));
      return shape;
    }
  }
  // A type without a case ends here, and build treats the null as failure.
  return nullptr;
}

Actor::Actor(Scene& scene) : m_scene(scene) {}

Actor::~Actor() = default;

// Makes shapes, then the root shape, mass, motion state and body, in that order, since each later
// stage points to or measures an earlier one. On false the actor may already hold some shapes but
// has no body, so the methods that reach through m_body must not be called on it.
bool Actor::build(const NxActorDesc& desc) {
  if (desc.shapes.empty()) return false;
  // The presence of a body descriptor, not its mass, decides whether the actor moves.
  const bool moving = desc.body != nullptr;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<btTransform> offsets;
  bool plain = desc.shapes.size() == 1;
  float density = desc.density;
  for (const NxShapeDesc* shapeDesc : desc.shapes) {
    if (shapeDesc == nullptr) return false;
    // Planes and height fields are accepted on static actors only.
    if (moving && (shapeDesc->type == NX_SHAPE_PLANE || shapeDesc->type == NX_SHAPE_HEIGHTFIELD)) return false;
    btTransform offset;
    std::unique_ptr<btCollisionShape> child = makeShape(*shapeDesc, moving, offset);
    if (!child) return false;
    // The offset is applied first, in the shape's own frame, and the local pose after it.
    const btTransform local = ToBullet(shapeDesc->localPose) * offset;
    // A single shape at the identity pose can be the root itself. A height field needs the
    // compound even then, because its centring offset has to be stored somewhere.
    if (!IsIdentity(shapeDesc->localPose) || shapeDesc->type == NX_SHAPE_HEIGHTFIELD) plain = false;
    // The actor's density wins, then the first positive one among the shapes: 0 on the actor and
    // 0, 2, 5 on the shapes give 2.
    if (density <= 0.0f) density = shapeDesc->density;
    auto shape = std::make_unique<Shape>(*this, *shapeDesc);
    // Convex shapes and meshes take the volume of their bounding box, an upper estimate of what
    // they enclose.
    if (shapeDesc->type == NX_SHAPE_CONVEX || shapeDesc->type == NX_SHAPE_MESH) {
      btVector3 low;
      btVector3 high;
      child->getAabb(btTransform::getIdentity(), low, high);
      const btVector3 size = high - low;
      shape->setVolume(size.x() * size.y() * size.z());
    }
    m_volume += shape->volume();
    children.push_back(std::move(child));
    offsets.push_back(local);
    m_shapes.push_back(std::move(shape));
  }
  if (plain) {
    m_root = std::move(children.front());
  } else {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(children.size()));
    // The compound keeps plain pointers to its children, so ownership moves to m_children below,
    // not to the compound.
    for (size_t i = 0; i < children.size(); ++i) compound->addChildShape(offsets[i], children[i].get());
    m_root = std::move(compound);
    m_children = std::move(children);
  }
  // Plain pointers to the shapes that m_shapes owns; they are heap objects, so their addresses
  // hold.
  for (const std::unique_ptr<Shape>& shape : m_shapes) m_shapeList.push_back(shape.get());

  float mass = 0.0f;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (moving) {
    mass = desc.body->mass;
    if (mass <= 0.0f) {
      // The mass from the density over the bounding box's volume.
      btVector3 low;
      btVector3 high;
      m_root->getAabb(btTransform::getIdentity(), low, high);
      const btVector3 size = high - low;
      // A missing density counts as 1, and both factors have a floor so that the mass stays above
      // 0, which Bullet would read as static. Density 2 over a 1 by 1 by 1 box gives mass 2.
      mass = std::max(density > 0.0f ? density : 1.0f, 1e-6f) * std::max(size.x() * size.y() * size.z(), 1e-6f);
    }
    m_kinematic = (desc.body->flags & NX_BF_KINEMATIC) != 0;
    m_gravityOff = (desc.body->flags & NX_BF_DISABLE_GRAVITY) != 0;
    m_solverIterations = desc.body->solverIterationCount;
    if (!m_kinematic) m_root->calculateLocalInertia(mass, inertia);
  }
  m_motion = std::make_unique<btDefaultMotionState>(ToBullet(desc.globalPose));
  // A kinematic body is given to Bullet with mass 0, while m_mass below keeps the real mass for
  // the day the flag is cleared.
  btRigidBody::btRigidBodyConstructionInfo info(m_kinematic ? 0.0f : mass, m_motion.get(), m_root.get(), inertia);
  // One body has one friction and one restitution, so the first shape's material stands for the
  // whole actor. An unknown index falls back to material 0, which therefore has to exist.
  const NxMaterial* material = m_scene.getMaterialFromIndex(desc.shapes.front()->materialIndex);
  if (material == nullptr) material = m_scene.getMaterialFromIndex(0);
  info.m_friction = material->getDynamicFriction();
  info.m_restitution = material->getRestitution();
  if (moving) {
    info.m_linearDamping = desc.body->linearDamping;
    info.m_angularDamping = desc.body->angularDamping;
  }
  m_body = std::make_unique<btRigidBody>(info);
  m_body->setUserPointer(this);
  if (m_gravityOff) {
    // Without this flag Bullet would give the body the world's gravity when it is added to the
    // world.
    m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m_body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  m_actorFlags = desc.flags;
  m_group = desc.group;
  // The user index carries the collision group, again that of the first shape.
  m_body->setUserIndex(m_shapes.front()->getGroup());
  m_moving = moving;
  m_mass = mass;
  if (moving) {
    // A height field is a skin without inside: fast bodies are swept so that they do not pass
    // through it between two steps.
    btVector3 low;
    btVector3 high;
    m_root->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 size = high - low;
    const float smallest = std::min({size.x(), size.y(), size.z()});
    // The sweep starts when a step moves the body by more than a quarter of its smallest side; a
    // smallest side of 2 gives a threshold of 0.5 and a sphere of radius 0.8.
    m_body->setCcdMotionThreshold(0.25f * smallest);
    m_body->setCcdSweptSphereRadius(0.4f * smallest);
  }
  // Needs m_body and m_root, so it waits until both exist.
  if (m_kinematic) applyKinematic(true);
  if (moving && !m_kinematic) {
    m_body->setLinearVelocity(btVector3(desc.body->linearVelocity.x, desc.body->linearVelocity.y, desc.body->linearVelocity.z));
    m_body->setAngularVelocity(
        btVector3(desc.body->angularVelocity.x, desc.body->angularVelocity.y, desc.body->angularVelocity.z));
  }
  userData = desc.userData;
  if (moving) setSleepEnergyThreshold(desc.body->sleepEnergyThreshold);
  // Starts the last pose at the initial one, so that creation itself does not look like a move.
  m_lastPose = m_body->getWorldTransform();
  return true;
}

// Switches a built body between driven and simulated. Flags, mass and activation are changed
// first, and a body already in the world is refreshed last so that the scene sees the finished
// state.
void Actor::applyKinematic(bool kinematic) {
  m_kinematic = kinematic;
  int flags = m_body->getCollisionFlags();
  if (kinematic) {
    m_body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    m_body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    // A kinematic body must stay awake, or Bullet would stop taking up its new poses.
    m_body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    m_body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // The inertia was zeroed on becoming kinematic, or not computed at all in build, so it is
    // worked out again from the kept mass.
    m_root->calculateLocalInertia(m_mass, inertia);
    m_body->setMassProps(m_mass, inertia);
    m_body->updateInertiaTensor();
    // The plain setter does not leave DISABLE_DEACTIVATION, so the state has to be forced or the
    // body could not sleep again.
    m_body->forceActivationState(ACTIVE_TAG);
  }
  if (m_inWorld) m_scene.refreshBody(*this);
}

void Actor::groupChanged() {
  // The body holds a single group, so a new group on any later shape of the compound leaves this
  // index as it was.
  m_body->setUserIndex(m_shapes.front()->getGroup());
  if (m_inWorld) {
    m_scene.refreshBody(*this);
    m_scene.staticsChanged();
  }
}

NxMat34 Actor::getGlobalPose() const { return FromBullet(m_body->getWorldTransform()); }

void Actor::setGlobalPose(const NxMat34& pose) {
  const btTransform transform = ToBullet(pose);
  // The pose is written to three places. Bullet derives motion-state poses from the interpolation
  // transform, and a kinematic body reads its motion state back, so leaving either one old could
  // bring the former pose back.
  m_body->setWorldTransform(transform);
  m_body->setInterpolationWorldTransform(transform);
  m_motion->setWorldTransform(transform);
  if (m_moving) {
    m_body->activate(true);
  } else if (m_inWorld) {
    // A static body is not stepped, so the scene has to be told that it moved; a moving one just
    // needs waking.
    m_scene.staticMoved(*this);
  }
}

void Actor::setGlobalPosition(const NxVec3& position) {
  NxMat34 pose = getGlobalPose();
  pose.t = position;
  setGlobalPose(pose);
}

void Actor::moveGlobalPose(const NxMat34& pose) {
  // A kinematic body takes its motion state's pose at every internal step.
  if (m_kinematic) m_motion->setWorldTransform(ToBullet(pose));
}

void Actor::setLinearVelocity(const NxVec3& v) {
  if (!m_moving) return;
  m_body->setLinearVelocity(btVector3(v.x, v.y, v.z));
  // A sleeping body is not integrated, so the new velocity would do nothing until something else
  // woke it.
  m_body->activate(true);
}

void Actor::setAngularVelocity(const NxVec3& v) {
  if (!m_moving) return;
  m_body->setAngularVelocity(btVector3(v.x, v.y, v.z));
  m_body->activate(true);
}

NxVec3 Actor::getLinearVelocity() const {
  const btVector3& v = m_body->getLinearVelocity();
  return {v.x(), v.y(), v.z()};
}

// Bullet sets both dampings in one call, so the other one is read and passed back unchanged. It
// also clamps them to 0..1, so a getter may answer less than was asked for.
void Actor::setLinearDamping(float damping) { m_body->setDamping(damping, m_body->getAngularDamping()); }

void Actor::setAngularDamping(float damping) { m_body->setDamping(m_body->getLinearDamping(), damping); }

float Actor::getLinearDamping() const { return m_body->getLinearDamping(); }

float Actor::getAngularDamping() const { return m_body->getAngularDamping(); }

NxVec3 Actor::getCMassGlobalPosition() const {
  // A mass centre set explicitly wins; otherwise the body's origin stands for it.
  if (m_massCentre) return *m_massCentre;
  const btVector3& o = m_body->getWorldTransform().getOrigin();
  return {o.x(), o.y(), o.z()};
}

void Actor::setSleepEnergyThreshold(float threshold) {
  m_sleepEnergy = threshold;
  // Bullet sleeps on speeds: the energy per unit mass gives the linear threshold.
  const float speed = std::sqrt(std::max(threshold, 0.0f) * 2.0f);
  m_body->setSleepingThresholds(speed, speed);
}

void Actor::wakeUp() {
  if (m_moving) m_body->activate(true);
}

// A static actor answers false, even though nothing moves it.
bool Actor::isSleeping() const { return m_moving && !m_body->isActive(); }

void Actor::applyGravity(bool off) {
  m_gravityOff = off;
  const int flags = m_body->getFlags();
  m_body->setFlags(off ? flags | BT_DISABLE_WORLD_GRAVITY : flags & ~BT_DISABLE_WORLD_GRAVITY);
  if (off) {
    // Setting the flag does not clear gravity the body already has, so that is zeroed here. In the
    // other direction the refresh, or a later adding to the world, has to supply it again.
    m_body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
  } else if (m_inWorld) {
    m_scene.refreshBody(*this);
  }
}

void Actor::raiseBodyFlag(NxBodyFlag flag) {
  if (!m_moving) return;
  // Raising a flag that is already up changes nothing and so spares the body a refresh;
  // clearBodyFlag tests the same way.
  if (flag == NX_BF_KINEMATIC && !m_kinematic) applyKinematic(true);
  if (flag == NX_BF_DISABLE_GRAVITY && !m_gravityOff) applyGravity(true);
}

void Actor::clearBodyFlag(NxBodyFlag flag) {
  if (!m_moving) return;
  if (flag == NX_BF_KINEMATIC && m_kinematic) applyKinematic(false);
  if (flag == NX_BF_DISABLE_GRAVITY && m_gravityOff) applyGravity(false);
}

bool Actor::readBodyFlag(NxBodyFlag flag) const {
  if (!m_moving) return false;
  if (flag == NX_BF_KINEMATIC) return m_kinematic;
  if (flag == NX_BF_DISABLE_GRAVITY) return m_gravityOff;
  // Flags other than these two are not tracked and read as false.
  return false;
}

}  // namespace nxbullet
