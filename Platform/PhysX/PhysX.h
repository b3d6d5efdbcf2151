#pragma once
// The rigid-body physics services the engine's physics manager calls, in the shape of the PhysX
// 2.8 interface it was written against: an SDK made with a user allocator, one scene with fixed
// sub-steps and a table of collision-group pairs, static, dynamic and kinematic actors with plane,
// box, sphere, capsule and height-field shapes, materials and the list of actors that moved.
// Bullet simulates behind it; no Bullet header reaches a caller.
// Rules: one thread drives an SDK and its scenes (the engine's main thread); `fetchResults` runs
// the step on the caller's thread. SDKs alive at the same time share one allocator: Bullet's
// allocation hook is global.
// Poses are 3 x 4: the images of the unit axes, then the translation (the engine's layout).
// Joints, the utility library and cooked meshes: PhysXJoints.h and PhysXMeshes.h.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t NX_PHYSICS_SDK_VERSION = 0x02080100u;

struct NxVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// The points p with normal . p = d.
struct NxPlane {
  NxVec3 normal{0.0f, 1.0f, 0.0f};
  float d = 0.0f;
};

struct NxMat34 {
  NxVec3 axisX{1.0f, 0.0f, 0.0f};
  NxVec3 axisY{0.0f, 1.0f, 0.0f};
  NxVec3 axisZ{0.0f, 0.0f, 1.0f};
  NxVec3 t;
};

// Every block the SDK and Bullet take comes from here. Release takes what allocation answered.
class NxUserAllocator {
 public:
  virtual ~NxUserAllocator() = default;
  virtual void* mallocDEBUG(size_t size, const char* fileName, int line) = 0;
  virtual void* malloc(size_t size) = 0;
  virtual void* realloc(void* memory, size_t size) = 0;
  virtual void free(void* memory) = 0;
};

enum NxHWVersion : int32_t { NX_HW_VERSION_NONE = 0, NX_HW_VERSION_ATHENA_1_0 = 0x00010000 };
enum NxSimulationType : int32_t { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };
enum NxTimeStepMethod : int32_t { NX_TIMESTEP_FIXED = 0, NX_TIMESTEP_VARIABLE = 1 };
enum NxSimulationStatus : uint32_t { NX_RIGID_BODY_FINISHED = 1u << 0, NX_ALL_FINISHED = 0xFFFFFFFFu };
enum NxParameter : int32_t {
  NX_SKIN_WIDTH = 1,
  NX_VISUALIZATION_SCALE = 21,
  NX_VISUALIZE_COLLISION_SHAPES = 36,
  NX_COLL_VETO_JOINTED = 81,
  NX_PARAMS_NUM_VALUES = 128,
};
// Scene descriptor flags.
enum NxSceneFlags : uint32_t {
  NX_SF_DISABLE_SCENE_MUTEX = 1u << 4,
  NX_SF_SIMULATE_SEPARATE_THREAD = 1u << 6,
  NX_SF_ENABLE_ACTIVETRANSFORMS = 1u << 9,
};
// Shape descriptor flags (the debug drawing and what fluids and cloth do on touching).
enum NxShapeFlag : uint32_t {
  NX_SF_VISUALIZATION = 1u << 3,
  NX_SF_FLUID_DRAIN = 1u << 8,
  NX_SF_CLOTH_TWOWAY = 1u << 17,
  NX_SF_SOFTBODY_TWOWAY = 1u << 20,
};
enum NxBodyFlag : uint32_t {
  NX_BF_DISABLE_GRAVITY = 1u << 0,
  NX_BF_KINEMATIC = 1u << 7,
  NX_BF_VISUALIZATION = 1u << 8,
  NX_BF_ENERGY_SLEEP_TEST = 1u << 11,
};
// Actor descriptor flags: a static actor with NX_AF_FLUID_DISABLE_COLLISION lets fluid particles through.
enum NxActorFlag : uint32_t { NX_AF_FLUID_DISABLE_COLLISION = 1u << 3 };
enum NxShapeType : int32_t {
  NX_SHAPE_PLANE,
  NX_SHAPE_SPHERE,
  NX_SHAPE_BOX,
  NX_SHAPE_CAPSULE,
  NX_SHAPE_HEIGHTFIELD,
  NX_SHAPE_CONVEX,
  NX_SHAPE_MESH,
};
enum NxHeightFieldFormat : int32_t { NX_HF_S16_TM = 1 };
enum NxPruningStructure : int32_t { NX_PRUNING_NONE = 0, NX_PRUNING_STATIC_AABB_TREE = 5 };

constexpr uint32_t kNxCollisionGroups = 32;

struct NxPhysicsSDKDesc {
  uint32_t hwPageSize = 65536;
  uint32_t hwMaxPages = 256;
  uint32_t hwConvexMax = 2048;
  uint32_t cookerThreadMask = 0;
  uint32_t flags = 0;
  uint32_t gpuHeapSize = 32;
  uint32_t meshCacheSize = 0xFFFFFFFFu;
};

struct NxSceneDesc {
  NxVec3 gravity;
  float maxTimestep = 1.0f / 60.0f;
  uint32_t maxIter = 8;
  NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
  NxSimulationType simType = NX_SIMULATION_SW;
  uint32_t flags = 0;
  uint32_t upAxis = 0;
  uint32_t subdivisionLevel = 5;
  NxPruningStructure staticStructure = NX_PRUNING_STATIC_AABB_TREE;
  NxPruningStructure dynamicStructure = NX_PRUNING_NONE;
  uint32_t dynamicTreeRebuildRateHint = 100;
  uint32_t bpType = 0;
  uint32_t nbGridCellsX = 0;
  uint32_t nbGridCellsY = 0;
  uint32_t solverBatchSize = 32;
};

// One height-field sample: the height and two 7-bit material indices (one per triangle of the
// cell) with the tessellation flag in the first one's high bit.
struct NxHeightFieldSample {
  int16_t height = 0;
  uint8_t materialIndex0 : 7 = 0;
  uint8_t tessFlag : 1 = 0;
  uint8_t materialIndex1 : 7 = 0;
  uint8_t unused : 1 = 0;
};
static_assert(sizeof(NxHeightFieldSample) == 4);

// Rows run along x, columns along z; the samples are row after row.
struct NxHeightFieldDesc {
  uint32_t nbRows = 0;
  uint32_t nbColumns = 0;
  NxHeightFieldFormat format = NX_HF_S16_TM;
  uint32_t sampleStride = sizeof(NxHeightFieldSample);
  const void* samples = nullptr;
  float verticalExtent = 0.0f;
  float thickness = 0.0f;
  float convexEdgeThreshold = 0.0f;
  uint32_t flags = 0;
};

class NxHeightField {
 public:
  virtual uint32_t getNbRows() const = 0;
  virtual uint32_t getNbColumns() const = 0;
  // The stored height of a sample (row, column); 0 outside.
  virtual int16_t getHeight(uint32_t row, uint32_t column) const = 0;

 protected:
  ~NxHeightField() = default;
};

struct NxShapeDesc {
  NxShapeType type;
  NxMat34 localPose;
  uint32_t shapeFlags = 0;
  uint16_t group = 0;
  uint16_t materialIndex = 0;
  float density = 1.0f;
  float mass = -1.0f;
  float skinWidth = -1.0f;
  void* userData = nullptr;

 protected:
  explicit NxShapeDesc(NxShapeType kind) : type(kind) {}
};

// The half space below the plane normal . p = d.
struct NxPlaneShapeDesc : NxShapeDesc {
  NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) {}
  NxVec3 normal{0.0f, 1.0f, 0.0f};
  float d = 0.0f;
};
// Half extents along the local axes.
struct NxBoxShapeDesc : NxShapeDesc {
  NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
  NxVec3 dimensions{1.0f, 1.0f, 1.0f};
};
struct NxSphereShapeDesc : NxShapeDesc {
  NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
  float radius = 1.0f;
};
// Along the local y axis: height between the two hemisphere centres.
struct NxCapsuleShapeDesc : NxShapeDesc {
  NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
  float radius = 1.0f;
  float height = 1.0f;
};
// Sample (row i, column j) stands at (i * rowScale, height * heightScale, j * columnScale).
struct NxHeightFieldShapeDesc : NxShapeDesc {
  NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
  NxHeightField* heightField = nullptr;
  float heightScale = 1.0f;
  float rowScale = 1.0f;
  float columnScale = 1.0f;
  uint16_t materialIndexHighBits = 0;
  uint16_t holeMaterial = 0;
  uint32_t meshFlags = 0;
};

// The moving part of an actor; none makes a static actor. Mass 0 takes it from the density.
// The sleep velocities, wake-up counter, largest angular velocity and contact report threshold
// are kept with the body; Bullet sleeps by its own thresholds.
struct NxBodyDesc {
  float mass = 0.0f;
  float wakeUpCounter = 0.4f;
  float maxAngularVelocity = -1.0f;
  float sleepLinearVelocity = -1.0f;
  float sleepAngularVelocity = -1.0f;
  float contactReportThreshold = FLT_MAX;
  NxVec3 linearVelocity;
  NxVec3 angularVelocity;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  float sleepEnergyThreshold = 0.005f;
  uint32_t solverIterationCount = 4;
  uint32_t flags = 0;
};

struct NxActorDesc {
  std::vector<NxShapeDesc*> shapes;
  const NxBodyDesc* body = nullptr;
  float density = 0.0f;
  NxMat34 globalPose;
  void* userData = nullptr;
  uint32_t flags = 0;  // NxActorFlag
  uint16_t group = 0;
  const char* name = nullptr;  // the caller's text, read during creation only
};

class NxMaterial {
 public:
  void setRestitution(float value) { m_restitution = value; }
  void setStaticFriction(float value) { m_staticFriction = value; }
  void setDynamicFriction(float value) { m_dynamicFriction = value; }
  float getRestitution() const { return m_restitution; }
  float getStaticFriction() const { return m_staticFriction; }
  float getDynamicFriction() const { return m_dynamicFriction; }

 private:
  float m_restitution = 0.0f;
  float m_staticFriction = 0.5f;
  float m_dynamicFriction = 0.5f;
};

class NxActor;

class NxShape {
 public:
  virtual NxShapeType getType() const = 0;
  // The shape's collision group; the actor collides as its first shape's group.
  virtual void setGroup(uint16_t group) = 0;
  virtual uint16_t getGroup() const = 0;
  virtual NxActor& getActor() const = 0;
  // What the descriptor gave: the pose on the actor, flags, material and skin width.
  virtual NxMat34 getLocalPose() const = 0;
  virtual uint32_t getFlags() const = 0;
  virtual uint16_t getMaterial() const = 0;
  virtual float getSkinWidth() const = 0;
  // The size by kind: a box's half extents; a sphere's or capsule's radius and a capsule's
  // height; 0 for the rest.
  virtual NxVec3 getBoxDimensions() const = 0;
  virtual float getRadius() const = 0;
  virtual float getHeight() const = 0;

 protected:
  ~NxShape() = default;
};

class NxActor {
 public:
  // The engine node the actor moves, or null.
  void* userData = nullptr;

  virtual bool isDynamic() const = 0;
  virtual NxMat34 getGlobalPose() const = 0;
  // Teleports the actor (a static one too); moving actors keep their velocities.
  virtual void setGlobalPose(const NxMat34& pose) = 0;
  virtual void setGlobalPosition(const NxVec3& position) = 0;
  // A kinematic actor's pose at the end of the next step.
  virtual void moveGlobalPose(const NxMat34& pose) = 0;
  virtual uint32_t getNbShapes() const = 0;
  virtual NxShape* const* getShapes() const = 0;
  virtual void setLinearVelocity(const NxVec3& velocity) = 0;
  virtual void setAngularVelocity(const NxVec3& velocity) = 0;
  virtual NxVec3 getLinearVelocity() const = 0;
  virtual void setLinearDamping(float damping) = 0;
  virtual void setAngularDamping(float damping) = 0;
  virtual void setSleepEnergyThreshold(float threshold) = 0;
  virtual float getLinearDamping() const = 0;
  virtual float getAngularDamping() const = 0;
  virtual float getSleepEnergyThreshold() const = 0;
  virtual float getMass() const = 0;
  virtual uint32_t getSolverIterationCount() const = 0;
  virtual void setSolverIterationCount(uint32_t count) = 0;
  virtual uint16_t getGroup() const = 0;
  virtual bool readActorFlag(NxActorFlag flag) const = 0;
  // The centre of mass in world space; the offset is kept with the actor (the body keeps
  // turning about its shapes' centre).
  virtual void setCMassOffsetGlobalPosition(const NxVec3& position) = 0;
  virtual NxVec3 getCMassGlobalPosition() const = 0;
  virtual void wakeUp() = 0;
  virtual bool isSleeping() const = 0;
  // NX_BF_KINEMATIC and NX_BF_DISABLE_GRAVITY act; static actors ignore the calls and read false.
  virtual void raiseBodyFlag(NxBodyFlag flag) = 0;
  virtual void clearBodyFlag(NxBodyFlag flag) = 0;
  virtual bool readBodyFlag(NxBodyFlag flag) const = 0;

 protected:
  ~NxActor() = default;
};

// An actor that moved in the last step, with its user data and its new pose.
struct NxActiveTransform {
  NxActor* actor = nullptr;
  void* userData = nullptr;
  NxMat34 actor2World;
};

class NxJoint;
struct NxJointDesc;
class NxFluid;
struct NxFluidDesc;
class NxForceField;
class NxForceFieldLinearKernel;
struct NxForceFieldDesc;
struct NxForceFieldLinearKernelDesc;

class NxScene {
 public:
  // The caller's pointer; the services never read it.
  void* userData = nullptr;

  virtual NxSimulationType getSimType() const = 0;
  virtual void setGravity(const NxVec3& gravity) = 0;
  // Whether shapes of the two groups (below kNxCollisionGroups) touch; all pairs do at first.
  virtual void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) = 0;
  virtual bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const = 0;
  // Fixed steps of maxTimestep, at most maxIter per simulate call.
  virtual void setTiming(float maxTimestep, uint32_t maxIter, NxTimeStepMethod method) = 0;
  // Index 0 is the default material; null for other indices.
  virtual NxMaterial* getMaterialFromIndex(uint16_t index) = 0;
  // Null when the descriptor is unusable (no shapes, a shape without its data, a moving
  // height field or plane).
  virtual NxActor* createActor(const NxActorDesc& desc) = 0;
  // Releases the actor's joints with it.
  virtual void releaseActor(NxActor& actor) = 0;
  // Null when the descriptor is unusable: no actor at either end, the same actor twice, an actor
  // of another scene or a static actor at both ends.
  virtual NxJoint* createJoint(const NxJointDesc& desc) = 0;
  virtual void releaseJoint(NxJoint& joint) = 0;
  virtual uint32_t getNbJoints() const = 0;
  virtual NxJoint* getJoint(uint32_t index) = 0;
  virtual uint32_t getNbActors() const = 0;
  virtual NxActor** getActors() = 0;
  // The actors that moved in the last fetched step; valid until the next simulate.
  virtual const NxActiveTransform* getActiveTransforms(uint32_t& count) = 0;
  virtual void setForceFieldScale(uint16_t variety, uint16_t material, float scale) = 0;
  // Force fields (PhysXForceFields.h). A kernel is null when its descriptor is invalid, a field
  // without a kernel; releasing an actor releases the fields on it. Materials are numbered from 1.
  virtual NxForceFieldLinearKernel* createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc) = 0;
  virtual void releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel) = 0;
  virtual uint32_t getNbForceFieldLinearKernels() const = 0;
  virtual NxForceField* createForceField(const NxForceFieldDesc& desc) = 0;
  virtual void releaseForceField(NxForceField& field) = 0;
  virtual uint32_t getNbForceFields() const = 0;
  virtual NxForceField* getForceField(uint32_t index) const = 0;
  virtual uint16_t createForceFieldMaterial() = 0;
  virtual void releaseForceFieldMaterial(uint16_t material) = 0;
  // Fluids (PhysXFluids.h): null for an invalid descriptor, or one that asks for hardware when the
  // runtime reports none. They step with the rigid bodies; releasing an actor releases the
  // emitters it carries.
  virtual NxFluid* createFluid(const NxFluidDesc& desc) = 0;
  virtual void releaseFluid(NxFluid& fluid) = 0;
  virtual uint32_t getNbFluids() const = 0;
  virtual NxFluid* getFluid(uint32_t index) const = 0;
  // The shapes of moving actors whose bounds lie at least partly on the inner side (normal . p <=
  // d) of every plane, in the groups of shapeMask (bit per group), at most `capacity` of them into
  // `shapes`; answers how many.
  virtual uint32_t cullShapes(uint32_t planeCount, const NxPlane* planes, uint32_t shapeMask, uint32_t capacity,
                              NxShape** shapes) = 0;
  virtual float getForceFieldScale(uint16_t variety, uint16_t material) const = 0;
  virtual void flushStream() = 0;
  // Queues the elapsed time; fetchResults steps it on the caller's thread and answers true.
  virtual void simulate(float elapsed) = 0;
  virtual bool fetchResults(NxSimulationStatus status, bool block) = 0;

 protected:
  ~NxScene() = default;
};

class NxConvexMesh;
class NxTriangleMesh;
struct NxMemoryReadBuffer;

class NxPhysicsSDK {
 public:
  virtual NxHWVersion getHWVersion() const = 0;
  virtual bool setParameter(NxParameter parameter, float value) = 0;
  virtual float getParameter(NxParameter parameter) const = 0;
  // Null on failure.
  virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
  // Releases the scene's actors with it.
  virtual void releaseScene(NxScene& scene) = 0;
  virtual uint32_t getNbScenes() const = 0;
  // Null when the descriptor is unusable (fewer than 2 rows or columns, no samples, another format).
  virtual NxHeightField* createHeightField(const NxHeightFieldDesc& desc) = 0;
  // Drops the SDK's hold; shapes that use the height field keep it until they go.
  virtual void releaseHeightField(NxHeightField& heightField) = 0;
  // Meshes from a cooked stream (PhysXMeshes.h); null for anything not in the layer's mesh format
  // or of the other kind. Shapes that use a mesh keep it until they go.
  virtual NxConvexMesh* createConvexMesh(const NxMemoryReadBuffer& stream) = 0;
  virtual NxTriangleMesh* createTriangleMesh(const NxMemoryReadBuffer& stream) = 0;
  virtual void releaseConvexMesh(NxConvexMesh& mesh) = 0;
  virtual void releaseTriangleMesh(NxTriangleMesh& mesh) = 0;
  // Releases every scene, then the SDK itself.
  virtual void release() = 0;

 protected:
  ~NxPhysicsSDK() = default;
};

// The SDK, or null when the version is not 2.8.1, the runtime is missing (NxRuntimeSettings) or
// another live SDK was made with another allocator. Bullet allocates through the allocator until
// the last SDK is released.
NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t sdkVersion, NxUserAllocator* allocator, void* outputStream,
                                 const NxPhysicsSDKDesc& desc);

// What this machine's physics runtime does: the settings and tests shape it. runtimeMissing makes
// SDK creation answer null; reportHardware makes the hardware query answer an accelerator (the
// simulation still runs in software); failSceneCreations makes that many scene creations fail.
struct NxRuntimeSettings {
  bool runtimeMissing = false;
  bool reportHardware = false;
  int32_t failSceneCreations = 0;
};
NxRuntimeSettings& NxRuntime();
