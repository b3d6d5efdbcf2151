// Force fields from their Lua data files: each file read once into a description, each request a
// linear-kernel field on the node's actor (a small kinematic carrier for a node without one).
#include <string>

#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsDataFile.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXForceFields.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

// The shape numbers of the data files (the scripts' CRV_CUBE and CRV_SPHERE).
constexpr int32_t kShapeBox = 2;
constexpr int32_t kShapeSphere = 3;
// Shape tables are read while they are numbered without gaps, up to this many.
constexpr int32_t kMaxShapes = 256;

}  // namespace

bool PhysicsManager::loadForceField(const char* file, PhysicsForceField& out) {
  PhysicsDataFile data;
  if (!data.run(file, "force_field")) return false;
  NxForceFieldLinearKernelDesc& kernel = out.kernel;
  data.vector("force_field/kernel/constant", kernel.constant);
  data.matrix("force_field/kernel/positionMultiplier", kernel.positionMultiplier);
  data.matrix("force_field/kernel/velocityMultiplier", kernel.velocityMultiplier);
  const int32_t coordinates = data.integer("force_field/coordinates", NX_FFC_CARTESIAN);
  out.coordinates = coordinates >= NX_FFC_SPHERICAL && coordinates <= NX_FFC_TOROIDAL ? coordinates : NX_FFC_CARTESIAN;
  data.vector("force_field/kernel/positionTarget", kernel.positionTarget);
  data.vector("force_field/kernel/velocityTarget", kernel.velocityTarget);
  kernel.torusRadius = data.number("force_field/kernel/torusRadius", 1.0f);
  data.vector("force_field/kernel/falloffLinear", kernel.falloffLinear);
  data.vector("force_field/kernel/falloffQuadratic", kernel.falloffQuadratic);
  data.vector("force_field/kernel/noise", kernel.noise);
  kernel.name = nullptr;
  if (!(kernel.torusRadius >= 0.0f)) {
    kv::kvLog::ErrorA("PhysX: invalid kernel desc in %s", file);
    return false;
  }
  for (int32_t i = 1; i <= kMaxShapes; ++i) {
    const std::string shape = "force_field/shapes/" + std::to_string(i);
    if (!data.hasTable(shape)) break;
    const int32_t kind = data.integer(shape + "/shape", 0);
    if (kind == kShapeBox) {
      NxBoxForceFieldShapeDesc box;
      box.dimensions = {data.number(shape + "/dimension/1", 0.0f), data.number(shape + "/dimension/2", 0.0f),
                        data.number(shape + "/dimension/3", 0.0f)};
      out.shapes.emplace_back(box);
    } else if (kind == kShapeSphere) {
      NxSphereForceFieldShapeDesc sphere;
      sphere.radius = data.number(shape + "/radius", 0.0f);
      out.shapes.emplace_back(sphere);
    } else {
      return false;
    }
    // Read with the shape and not applied: every shape joins the include group.
    data.boolean(shape + "/exclude", false);
  }
  return !out.shapes.empty();
}

NxActor* PhysicsManager::carrierActorFor(Node1& node) {
  if (auto* bound = static_cast<NxActor*>(node.getPhysicsBinding())) return bound;
  return makeCarrierActor(node);
}

NxActor* PhysicsManager::makeCarrierActor(Node1& node) {
  NxBodyDesc body;
  body.flags = NX_BF_KINEMATIC | NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
  body.solverIterationCount = 4;
  NxSphereShapeDesc sphere;
  sphere.radius = 0.1f;
  sphere.group = PCG_Kinematic;
  sphere.materialIndex = 0;
  NxActorDesc desc;
  desc.shapes.push_back(&sphere);
  desc.body = &body;
  desc.density = 10.0f;
  desc.userData = &node;
  NxActor* actor = m_scene->createActor(desc);
  if (actor == nullptr) return nullptr;
  node.setPhysicsBinding(actor);
  followNode(node);
  return actor;
}

bool PhysicsManager::attachForceField(const char* file, Node1* node) {
  if (m_sdk == nullptr || m_scene == nullptr || !m_enabled || node == nullptr || file == nullptr) return false;
  auto cached = m_forceFieldCache.find(file);
  if (cached == m_forceFieldCache.end()) {
    auto description = std::make_unique<PhysicsForceField>();
    // A failed read caches nothing: the next request reads the file again.
    if (!loadForceField(file, *description)) return false;
    cached = m_forceFieldCache.emplace(file, std::move(description)).first;
  }
  const PhysicsForceField& description = *cached->second;
  NxActor* actor = carrierActorFor(*node);
  if (actor == nullptr) return false;
  NxForceFieldLinearKernel* kernel = m_scene->createForceFieldLinearKernel(description.kernel);
  if (kernel == nullptr) return false;
  NxForceFieldDesc desc;
  desc.actor = actor;
  desc.coordinates = NX_FFC_SPHERICAL;
  desc.kernel = kernel;
  desc.group = 0;
  desc.forceFieldVariety = 0;
  desc.fluidType = desc.clothType = desc.softBodyType = desc.rigidBodyType = NX_FF_TYPE_OTHER;
  desc.flags = NX_FFF_VOLUMETRIC_SCALING_CLOTH | NX_FFF_VOLUMETRIC_SCALING_SOFTBODY | NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY;
  NxForceField* field = m_scene->createForceField(desc);
  if (field == nullptr) {
    m_scene->releaseForceFieldLinearKernel(*kernel);
    return false;
  }
  for (const PhysicsForceField::Shape& shape : description.shapes) {
    const NxForceFieldShapeDesc& shapeDesc =
        std::visit([](const auto& held) -> const NxForceFieldShapeDesc& { return held; }, shape);
    if (field->getIncludeShapeGroup().createShape(shapeDesc) == nullptr) {
      // A field missing some of its shapes would push in the wrong places: it goes at once.
      m_scene->releaseForceField(*field);
      m_scene->releaseForceFieldLinearKernel(*kernel);
      return false;
    }
  }
  m_forceFieldsByActor.emplace(actor, field);
  return true;
}

}  // namespace crv
