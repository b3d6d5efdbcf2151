// The classes behind the physics services (PhysX.h), shared by the layer's .cpp files only: Bullet
// types never leave this folder. Include after the Bullet headers.
#pragma once
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXFluids.h"
#include "platform/PhysX/PhysXForceFields.h"
#include "platform/PhysX/PhysXJoints.h"
#include "platform/PhysX/PhysXMeshes.h"

namespace nxbullet {

class Scene;

btTransform ToBullet(const NxMat34& pose);
NxMat34 FromBullet(const btTransform& transform);

// Small vector and pose maths of the layer's own (fluids and force fields).
inline NxVec3 operator+(const NxVec3& a, const NxVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline NxVec3 operator-(const NxVec3& a, const NxVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline NxVec3 operator*(const NxVec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline NxVec3 Cross(const NxVec3& a, const NxVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const NxVec3& a) { return std::sqrt(Dot(a, a)); }
inline NxVec3 Rotate(const NxMat34& pose, const NxVec3& v) {
  return {pose.axisX.x * v.x + pose.axisY.x * v.y + pose.axisZ.x * v.z,
          pose.axisX.y * v.x + pose.axisY.y * v.y + pose.axisZ.y * v.z,
          pose.axisX.z * v.x + pose.axisY.z * v.y + pose.axisZ.z * v.z};
}
// The inverse rotation (the axes are orthonormal).
inline NxVec3 RotateBack(const NxMat34& pose, const NxVec3& v) {
  return {Dot(pose.axisX, v), Dot(pose.axisY, v), Dot(pose.axisZ, v)};
}
inline NxVec3 Apply(const NxMat34& pose, const NxVec3& v) { return Rotate(pose, v) + pose.t; }
inline NxVec3 ApplyBack(const NxMat34& pose, const NxVec3& p) { return RotateBack(pose, p - pose.t); }
inline NxMat34 Compose(const NxMat34& outer, const NxMat34& inner) {
  NxMat34 out;
  out.axisX = Rotate(outer, inner.axisX);
  out.axisY = Rotate(outer, inner.axisY);
  out.axisZ = Rotate(outer, inner.axisZ);
  out.t = Apply(outer, inner.t);
  return out;
}
inline bool IsTranslation(const NxMat34& pose) {
  return pose.axisX.x == 1.0f && pose.axisX.y == 0.0f && pose.axisX.z == 0.0f && pose.axisY.x == 0.0f &&
         pose.axisY.y == 1.0f && pose.axisY.z == 0.0f && pose.axisZ.x == 0.0f && pose.axisZ.y == 0.0f &&
         pose.axisZ.z == 1.0f;
}

// The samples in Bullet's order; shared by the SDK's hold and every shape that uses it.
class HeightField final : public NxHeightField, public std::enable_shared_from_this<HeightField> {
 public:
  explicit HeightField(const NxHeightFieldDesc& desc);
  uint32_t getNbRows() const override { return m_rows; }
  uint32_t getNbColumns() const override { return m_columns; }
  int16_t getHeight(uint32_t row, uint32_t column) const override;
  const short* heights() const { return m_heights.data(); }
  int16_t lowest() const { return m_lowest; }
  int16_t highest() const { return m_highest; }

 private:
  uint32_t m_rows;
  uint32_t m_columns;
  std::vector<short> m_heights;
  int16_t m_lowest = 0;
  int16_t m_highest = 0;
};

// A cooked mesh's vertices and triangles; shared by the SDK's hold and every shape that uses it.
class Mesh final : public NxConvexMesh, public NxTriangleMesh, public std::enable_shared_from_this<Mesh> {
 public:
  // Null unless the bytes are the layer's format of that kind.
  static std::shared_ptr<Mesh> read(const NxMemoryReadBuffer& stream, NxCookedMeshKind kind);
  uint32_t getNbVertices() const override { return static_cast<uint32_t>(m_vertices.size() / 3); }
  uint32_t getNbTriangles() const override { return static_cast<uint32_t>(m_indices.size() / 3); }
  std::vector<btScalar>& vertices() { return m_vertices; }
  std::vector<int>& indices() { return m_indices; }

 private:
  std::vector<btScalar> m_vertices;
  std::vector<int> m_indices;
};

class Actor;

class Shape final : public NxShape {
 public:
  Shape(Actor& actor, const NxShapeDesc& desc);
  ~Shape();
  NxShapeType getType() const override { return m_type; }
  void setGroup(uint16_t group) override;
  uint16_t getGroup() const override { return m_group; }
  NxActor& getActor() const override;
  NxMat34 getLocalPose() const override { return m_localPose; }
  uint32_t getFlags() const override { return m_flags; }
  uint16_t getMaterial() const override { return m_material; }
  float getSkinWidth() const override { return m_skinWidth; }
  NxVec3 getBoxDimensions() const override { return m_box; }
  float getRadius() const override { return m_radius; }
  float getHeight() const override { return m_height; }
  // A plane's normal and distance on its actor (fluids drain through planes that ask for it).
  const NxVec3& planeNormal() const { return m_planeNormal; }
  float planeDistance() const { return m_planeDistance; }
  // A height field's samples and scales (null for other kinds): fluids read the surface itself.
  const HeightField* heightField() const { return m_field; }
  float heightScale() const { return m_heightScale; }
  float rowScale() const { return m_rowScale; }
  float columnScale() const { return m_columnScale; }
  // The volume the shape encloses (planes and height fields none; meshes by their bounds).
  float volume() const { return m_volume; }
  void setVolume(float volume) { m_volume = volume; }

 private:
  Actor& m_actor;
  NxShapeType m_type;
  uint16_t m_group;
  NxMat34 m_localPose;
  uint32_t m_flags;
  uint16_t m_material;
  float m_skinWidth;
  NxVec3 m_box;
  float m_radius = 0.0f;
  float m_height = 0.0f;
  NxVec3 m_planeNormal{0.0f, 1.0f, 0.0f};
  float m_planeDistance = 0.0f;
  const HeightField* m_field = nullptr;
  float m_heightScale = 1.0f;
  float m_rowScale = 1.0f;
  float m_columnScale = 1.0f;
  float m_volume = 0.0f;
};

class Actor final : public NxActor {
 public:
  explicit Actor(Scene& scene);
  ~Actor();
  // False (nothing made) when the descriptor is unusable.
  bool build(const NxActorDesc& desc);

  bool isDynamic() const override { return m_moving; }
  NxMat34 getGlobalPose() const override;
  void setGlobalPose(const NxMat34& pose) override;
  void setGlobalPosition(const NxVec3& position) override;
  void moveGlobalPose(const NxMat34& pose) override;
  uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_shapeList.size()); }
  NxShape* const* getShapes() const override { return m_shapeList.data(); }
  void setLinearVelocity(const NxVec3& velocity) override;
  void setAngularVelocity(const NxVec3& velocity) override;
  NxVec3 getLinearVelocity() const override;
  void setLinearDamping(float damping) override;
  void setAngularDamping(float damping) override;
  void setSleepEnergyThreshold(float threshold) override;
  float getLinearDamping() const override;
  float getAngularDamping() const override;
  float getSleepEnergyThreshold() const override { return m_sleepEnergy; }
  float getMass() const override { return m_moving ? m_mass : 0.0f; }
  uint32_t getSolverIterationCount() const override { return m_solverIterations; }
  void setSolverIterationCount(uint32_t count) override { m_solverIterations = count; }
  uint16_t getGroup() const override { return m_group; }
  bool readActorFlag(NxActorFlag flag) const override { return (m_actorFlags & flag) != 0; }
  void setCMassOffsetGlobalPosition(const NxVec3& position) override { m_massCentre = position; }
  NxVec3 getCMassGlobalPosition() const override;
  void wakeUp() override;
  bool isSleeping() const override;
  void raiseBodyFlag(NxBodyFlag flag) override;
  void clearBodyFlag(NxBodyFlag flag) override;
  bool readBodyFlag(NxBodyFlag flag) const override;

  void groupChanged();
  btRigidBody& body() { return *m_body; }
  const btRigidBody& body() const { return *m_body; }
  bool moving() const { return m_moving; }
  bool kinematic() const { return m_kinematic; }
  // The shapes' enclosed volume (force fields that scale by volume read it).
  float volume() const { return m_volume; }
  void setInWorld(bool inWorld) { m_inWorld = inWorld; }
  // The pose of the last step's end, to tell which actors moved.
  btTransform& lastPose() { return m_lastPose; }

 private:
  std::unique_ptr<btCollisionShape> makeShape(const NxShapeDesc& desc, bool moving, btTransform& offset);
  void applyKinematic(bool kinematic);
  void applyGravity(bool off);

  Scene& m_scene;
  std::vector<std::unique_ptr<Shape>> m_shapes;
  std::vector<NxShape*> m_shapeList;
  std::vector<std::shared_ptr<HeightField>> m_heightFields;
  std::vector<std::shared_ptr<Mesh>> m_meshes;
  std::vector<std::unique_ptr<btStridingMeshInterface>> m_meshViews;
  std::vector<std::unique_ptr<btCollisionShape>> m_children;
  std::unique_ptr<btCollisionShape> m_root;
  std::unique_ptr<btDefaultMotionState> m_motion;
  std::unique_ptr<btRigidBody> m_body;
  btTransform m_lastPose;
  float m_mass = 0.0f;
  float m_volume = 0.0f;
  float m_sleepEnergy = 0.005f;
  uint32_t m_solverIterations = 4;
  uint32_t m_actorFlags = 0;
  uint16_t m_group = 0;
  bool m_gravityOff = false;
  std::optional<NxVec3> m_massCentre;
  bool m_moving = false;
  bool m_kinematic = false;
  bool m_inWorld = false;
};

// A joint: one six-degree constraint between the two frames of its descriptor.
class Joint final : public NxJoint {
 public:
  // Null when the descriptor cannot be made (checked by the scene first).
  // `world` stands for a null actor.
  static std::unique_ptr<Joint> make(const NxJointDesc& desc, float step, btRigidBody& world);
  ~Joint();
  NxJointType getType() const override { return m_desc->type; }
  void getActors(NxActor** first, NxActor** second) const override;
  void setBreakable(float maxForce, float maxTorque) override;
  void getBreakable(float& maxForce, float& maxTorque) const override;
  NxJointState getState() const override;
  const NxJointDesc& getDesc() const override { return *m_desc; }
  btTypedConstraint& constraint() { return *m_constraint; }
  bool uses(const NxActor* actor) const { return m_desc->actor[0] == actor || m_desc->actor[1] == actor; }

 private:
  std::unique_ptr<NxJointDesc> m_desc;
  std::unique_ptr<btTypedConstraint> m_constraint;
  float m_step = 1.0f / 60.0f;
};

// Broad-phase pairs pass Bullet's own masks and then the scene's group table.
class GroupFilter final : public btOverlapFilterCallback {
 public:
  using Table = std::array<std::array<bool, kNxCollisionGroups>, kNxCollisionGroups>;
  explicit GroupFilter(const Table& table) : m_table(table) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const Table& m_table;
};

// Force fields (BulletForceField.cpp): a linear kernel evaluated in the field's coordinates, acting
// inside the include shapes.
class ForceFieldKernel final : public NxForceFieldLinearKernel {
 public:
  explicit ForceFieldKernel(const NxForceFieldLinearKernelDesc& desc) : m_desc(desc) { m_desc.name = nullptr; }
  const NxForceFieldLinearKernelDesc& getDesc() const override { return m_desc; }

 private:
  NxForceFieldLinearKernelDesc m_desc;
};

class ForceFieldShape final : public NxForceFieldShape {
 public:
  ForceFieldShape(NxForceFieldShapeType type, const NxMat34& pose, const NxVec3& box, float radius)
      : m_type(type), m_pose(pose), m_box(box), m_radius(radius) {}
  NxForceFieldShapeType getType() const override { return m_type; }
  NxMat34 getPose() const override { return m_pose; }
  NxVec3 getBoxDimensions() const override { return m_box; }
  float getRadius() const override { return m_radius; }

 private:
  NxForceFieldShapeType m_type;
  NxMat34 m_pose;
  NxVec3 m_box;
  float m_radius;
};

class ForceField final : public NxForceField, public NxForceFieldShapeGroup {
 public:
  explicit ForceField(const NxForceFieldDesc& desc);
  NxActor* getActor() const override { return m_desc.actor; }
  NxForceFieldLinearKernel* getKernel() const override { return m_desc.kernel; }
  NxForceFieldCoordinates getCoordinates() const override { return m_desc.coordinates; }
  uint32_t getFlags() const override { return m_desc.flags; }
  uint16_t getForceFieldVariety() const override { return m_desc.forceFieldVariety; }
  NxForceFieldType getRigidBodyType() const override { return m_desc.rigidBodyType; }
  NxForceFieldType getFluidType() const override { return m_desc.fluidType; }
  NxForceFieldShapeGroup& getIncludeShapeGroup() override { return *this; }
  NxForceFieldShape* createShape(const NxForceFieldShapeDesc& desc) override;
  uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_shapes.size()); }
  NxForceFieldShape* getShape(uint32_t index) const override {
    return index < m_shapes.size() ? m_shapes[index].get() : nullptr;
  }
  // The field's frame in the world: its actor's pose times the descriptor's pose.
  NxMat34 frame() const;
  // The kernel's force on something at the world point moving with the velocity, in world terms
  // (the frame given); the noise term draws from `draws`.
  NxVec3 force(const NxMat34& frame, const NxVec3& point, const NxVec3& velocity, uint32_t& draws) const;
  const std::vector<std::unique_ptr<ForceFieldShape>>& shapes() const { return m_shapes; }

 private:
  NxForceFieldDesc m_desc;
  std::vector<std::unique_ptr<ForceFieldShape>> m_shapes;
};

// A force field as one step sees it: its frame, its shapes' world poses and their world bounds.
struct FieldInStep {
  const ForceField* field = nullptr;
  NxMat34 frame;
  std::vector<NxMat34> shapePoses;
  NxVec3 low;
  NxVec3 high;
  // Inside one of the include shapes.
  bool contains(const NxVec3& point) const;
};

// The static shapes fluid particles collide with, in a grid over x and z (BulletFluid.cpp), built
// again when a static actor, a shape's group or the group table changes. Planes lie outside it.
class FluidColliders {
 public:
  struct Plane {
    NxVec3 normal;
    float d = 0.0f;  // the points p with normal . p = d lie on it
    uint16_t group = 0;
    bool drain = false;
    const Actor* actor = nullptr;
  };
  // What a particle's test reads, one cache line a collider: for height fields the samples, the
  // top of the bounds, the shape's world place (its whole pose in the collider's extent when it
  // turns) and the scales.
  struct alignas(64) Collider {
    const short* heights = nullptr;
    float top = 0.0f;
    NxVec3 origin;
    float inverseRowScale = 1.0f;
    float inverseColumnScale = 1.0f;
    float heightScale = 1.0f;
    uint32_t rows = 0;
    uint32_t columns = 0;
    // The last row and column as coordinates.
    float lastRow = 0.0f;
    float lastColumn = 0.0f;
    // The collider's place in colliders() and extents().
    uint32_t index = 0;
    uint16_t group = 0;
    bool drain = false;
    bool heightField = false;
    bool translationOnly = false;
  };
  // The rest of a collider, read on the slower paths.
  struct Extent {
    NxMat34 pose;
    // World bounds (a height field's exact, a body's with Bullet's margin).
    NxVec3 low;
    NxVec3 high;
    // Other shapes: the actor's body, ray-tested.
    const btCollisionObject* object = nullptr;
    const Actor* actor = nullptr;
  };

  void build(const std::vector<NxActor*>& actors);
  // The draining planes, then the solid ones.
  const std::vector<Plane>& drains() const { return m_drains; }
  const std::vector<Plane>& planes() const { return m_planes; }
  const std::vector<Collider>& colliders() const { return m_colliders; }
  const std::vector<Extent>& extents() const { return m_extents; }
  // The colliders whose bounds reach beyond the grid's (or are not numbers): every particle
  // meets them.
  const std::vector<Collider>& far() const { return m_far; }
  static constexpr float kGridReach = 1e6f;
  // The grid as a step reads it, copied into the step so that its values stay in registers.
  struct Grid {
    float originX = 0.0f;
    float originZ = 0.0f;
    float inverseCell = 1.0f;
    float limitX = 0.0f;
    float limitZ = 0.0f;
    size_t cellsX = 0;
    const uint32_t* cellStart = nullptr;
    const Collider* items = nullptr;
    // The colliders whose bounds may hold the point (x, z), as the cell holds their copies.
    std::pair<const Collider*, const Collider*> near(float x, float z) const {
      const float cx = (x - originX) * inverseCell;
      const float cz = (z - originZ) * inverseCell;
      if (!(cx >= 0.0f && cz >= 0.0f && cx < limitX && cz < limitZ)) return {nullptr, nullptr};
      const size_t cell = static_cast<size_t>(cz) * cellsX + static_cast<size_t>(cx);
      return {items + cellStart[cell], items + cellStart[cell + 1]};
    }
  };
  Grid grid() const {
    return {m_originX, m_originZ, m_inverseCell, m_cellsXLimit, m_cellsZLimit, m_cellsX, m_cellStart.data(),
            m_items.data()};
  }

 private:
  std::vector<Plane> m_drains;
  std::vector<Plane> m_planes;
  std::vector<Collider> m_colliders;
  std::vector<Extent> m_extents;
  // The height fields' samples side by side (the particles read them in any order).
  std::vector<short> m_heights;
  float m_originX = 0.0f;
  float m_originZ = 0.0f;
  float m_inverseCell = 1.0f;
  uint32_t m_cellsX = 0;
  uint32_t m_cellsZ = 0;
  // The cell counts as coordinates.
  float m_cellsXLimit = 0.0f;
  float m_cellsZLimit = 0.0f;
  std::vector<uint32_t> m_cellStart;
  // Each cell's colliders copied side by side: a particle reads its cell's without a detour.
  std::vector<Collider> m_items;
  std::vector<Collider> m_far;
};

// What a fluid's step meets: the static colliders, the group table, the force fields of the step
// and the scene's force-field scales.
struct FluidWorld {
  const FluidColliders* colliders = nullptr;
  const GroupFilter::Table* pairs = nullptr;
  const std::vector<FieldInStep>* fields = nullptr;
  const Scene* scene = nullptr;
  uint32_t* draws = nullptr;
};

// Fluids as simple particles (BulletFluid.cpp).
class Fluid;

class FluidEmitter final : public NxFluidEmitter {
 public:
  explicit FluidEmitter(const NxFluidEmitterDesc& desc) : m_desc(desc) {}
  NxShape* getFrameShape() const override { return m_desc.frameShape; }
  const NxFluidEmitterDesc& getDesc() const override { return m_desc; }
  // Particles owed from earlier steps (a fraction of one).
  float& owed() { return m_owed; }

 private:
  NxFluidEmitterDesc m_desc;
  float m_owed = 0.0f;
};

class Fluid final : public NxFluid {
 public:
  explicit Fluid(const NxFluidDesc& desc) : m_desc(desc) {}
  uint32_t addParticles(const NxParticleData& data) override;
  uint32_t getNbParticles() const override { return static_cast<uint32_t>(m_particles.size()); }
  uint32_t getMaxParticles() const override { return m_desc.maxParticles; }
  uint32_t getFlags() const override { return m_desc.flags; }
  uint16_t getCollisionGroup() const override { return m_desc.collisionGroup; }
  void setForceFieldMaterial(uint16_t material) override { m_forceFieldMaterial = material; }
  uint16_t getForceFieldMaterial() const override { return m_forceFieldMaterial; }
  NxFluidEmitter* createEmitter(const NxFluidEmitterDesc& desc) override;
  void releaseEmitter(NxFluidEmitter& emitter) override;
  uint32_t getNbEmitters() const override { return static_cast<uint32_t>(m_emitters.size()); }

  // One step of dt seconds: gravity and the force fields, the move, lifetimes, drains and the
  // static colliders; then the emitters add new particles and the write buffers take the result.
  void step(float dt, const NxVec3& gravity, const FluidWorld& world);
  // Emitters whose frame shape belongs to the actor go with it.
  void releaseEmittersOf(const NxActor& actor);
  // The write buffers take the particles from `first` on, and the count.
  void write(uint32_t first = 0);

 private:
  struct Particle {
    NxVec3 position;
    NxVec3 velocity;
    float life = 0.0f;  // 0 or less: no lifetime
  };
  void emit(FluidEmitter& emitter, float dt);
  void applyFields(float dt, const FluidWorld& world);

  NxFluidDesc m_desc;
  uint16_t m_forceFieldMaterial = 0;
  std::vector<Particle> m_particles;
  std::vector<std::unique_ptr<FluidEmitter>> m_emitters;
  uint32_t m_draws = 0x12345u;  // the emitters' own generator: the physics layer draws from nothing else
};

class Scene final : public NxScene {
 public:
  Scene(const NxSceneDesc& desc);
  ~Scene();

  NxSimulationType getSimType() const override { return m_simType; }
  void setGravity(const NxVec3& gravity) override;
  void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) override;
  bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const override;
  void setTiming(float maxTimestep, uint32_t maxIter, NxTimeStepMethod method) override;
  NxMaterial* getMaterialFromIndex(uint16_t index) override { return index == 0 ? &m_defaultMaterial : nullptr; }
  NxActor* createActor(const NxActorDesc& desc) override;
  void releaseActor(NxActor& actor) override;
  NxJoint* createJoint(const NxJointDesc& desc) override;
  void releaseJoint(NxJoint& joint) override;
  uint32_t getNbJoints() const override { return static_cast<uint32_t>(m_joints.size()); }
  NxJoint* getJoint(uint32_t index) override { return index < m_joints.size() ? m_joints[index].get() : nullptr; }
  uint32_t getNbActors() const override { return static_cast<uint32_t>(m_actorList.size()); }
  NxActor** getActors() override { return m_actorList.data(); }
  const NxActiveTransform* getActiveTransforms(uint32_t& count) override;
  void setForceFieldScale(uint16_t variety, uint16_t material, float scale) override;
  float getForceFieldScale(uint16_t variety, uint16_t material) const override;
  NxForceFieldLinearKernel* createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc) override;
  void releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel) override;
  uint32_t getNbForceFieldLinearKernels() const override { return static_cast<uint32_t>(m_kernels.size()); }
  NxForceField* createForceField(const NxForceFieldDesc& desc) override;
  void releaseForceField(NxForceField& field) override;
  uint32_t getNbForceFields() const override { return static_cast<uint32_t>(m_forceFields.size()); }
  NxForceField* getForceField(uint32_t index) const override {
    return index < m_forceFields.size() ? m_forceFields[index].get() : nullptr;
  }
  uint16_t createForceFieldMaterial() override;
  void releaseForceFieldMaterial(uint16_t material) override;
  NxFluid* createFluid(const NxFluidDesc& desc) override;
  void releaseFluid(NxFluid& fluid) override;
  uint32_t getNbFluids() const override { return static_cast<uint32_t>(m_fluids.size()); }
  NxFluid* getFluid(uint32_t index) const override { return index < m_fluids.size() ? m_fluids[index].get() : nullptr; }
  uint32_t cullShapes(uint32_t planeCount, const NxPlane* planes, uint32_t shapeMask, uint32_t capacity,
                      NxShape** shapes) override;
  void flushStream() override {}
  void simulate(float elapsed) override;
  bool fetchResults(NxSimulationStatus status, bool block) override;

  // Makes the world see a body's new flags or group.
  void refreshBody(Actor& actor);
  float step() const { return m_step; }
  // A static actor moved or changed: the fluids' colliders are built again before their next step.
  void staticsChanged() { m_collidersStale = true; }
  // A static actor was put elsewhere: its bounds follow (the world updates only moving ones).
  void staticMoved(Actor& actor);
  // One internal step's force fields on the moving bodies (Bullet's pre-tick callback).
  void applyForceFields(float dt);

 private:
  void releaseJointsOf(const NxActor& actor);
  void releaseForceFieldsOf(const NxActor& actor);
  void stepFluids(float dt);
  void releaseAllJoints();
  // The force fields with their frames and shapes as they stand now.
  void collectFields(std::vector<FieldInStep>& fields) const;

  NxSimulationType m_simType;
  float m_step = 1.0f / 60.0f;
  int m_maxSteps = 8;
  bool m_fixed = true;
  float m_pending = 0.0f;
  bool m_simulating = false;
  GroupFilter::Table m_pairs;
  NxMaterial m_defaultMaterial;
  std::map<std::pair<uint16_t, uint16_t>, float> m_forceFieldScales;
  std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
  std::unique_ptr<btCollisionDispatcher> m_dispatcher;
  std::unique_ptr<btBroadphaseInterface> m_broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
  std::unique_ptr<GroupFilter> m_filter;
  std::unique_ptr<btDiscreteDynamicsWorld> m_world;
  std::vector<std::unique_ptr<Actor>> m_actors;
  // The static body at the origin that joints to the world hold; the scene's own, so that its
  // memory comes and goes with the scene's allocator (Bullet's shared fixed body would outlive it).
  std::unique_ptr<btRigidBody> m_worldBody;
  std::vector<std::unique_ptr<Joint>> m_joints;
  std::vector<NxActor*> m_actorList;
  std::vector<Actor*> m_moving;
  std::vector<NxActiveTransform> m_active;
  std::vector<std::unique_ptr<ForceFieldKernel>> m_kernels;
  std::vector<std::unique_ptr<ForceField>> m_forceFields;
  std::vector<uint16_t> m_forceFieldMaterials;
  uint16_t m_nextForceFieldMaterial = 1;
  std::vector<std::unique_ptr<Fluid>> m_fluids;
  FluidColliders m_colliders;
  bool m_collidersStale = true;
  std::vector<FieldInStep> m_stepFields;
  // The force fields' noise draws: the physics layer draws from nothing else.
  uint32_t m_noiseDraws = 0x2545Fu;
};

}  // namespace nxbullet
