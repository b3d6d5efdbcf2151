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
  bool moving() const { return m_moving; }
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

// Force fields as plain state (BulletForceField.cpp).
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

 private:
  NxForceFieldDesc m_desc;
  std::vector<std::unique_ptr<ForceFieldShape>> m_shapes;
};

// Fluids as particle state (BulletFluid.cpp).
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

  // One step of dt seconds under the gravity; drains are the planes (normal, distance) in world
  // space below which particles go; then the write buffers take the result.
  void step(float dt, const NxVec3& gravity, const std::vector<std::pair<NxVec3, float>>& drains);
  // Emitters whose frame shape belongs to the actor go with it.
  void releaseEmittersOf(const NxActor& actor);
  void write();

 private:
  struct Particle {
    NxVec3 position;
    NxVec3 velocity;
    float life = 0.0f;  // 0 or less: no lifetime
  };
  void emit(FluidEmitter& emitter, float dt);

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

 private:
  void releaseJointsOf(const NxActor& actor);
  void releaseForceFieldsOf(const NxActor& actor);
  void stepFluids(float dt);
  void releaseAllJoints();

 public:

 private:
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
};

}  // namespace nxbullet
