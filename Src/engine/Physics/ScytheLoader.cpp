/*
 * Turns a scene's actor records into physics actors tied to nodes of the item being inserted, in
 * two passes. The constructor registers the callbacks with the shared ScytheInstantiator;
 * instantiate() then empties m_actors and runs the instantiator, which reports actors back through
 * onActorCreated() to bind(). That first pass lists the actor, pairs it with a node and updates
 * the node's offsets. bindActors() is the second pass and reads the user data and offsets that
 * bind() left, so it must come after.
 */
#include "engine/Physics/ScytheLoader.h"

#include <string>
#include <string_view>

#include "engine/Math/crvMatrix.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/PhysicsPoses.h"
#include "engine/Physics/ScytheInstantiator.h"
#include "engine/Physics/ScytheScene.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysX.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

// Actor names are matched against node names on at most this many characters.
constexpr size_t kMatchedNameLength = 190;

// The loader acts on actors alone, so the other four slots get functions that do nothing,
// replacing whatever was set there before.
void Ignore() {}
void NoJoint(NxJoint*, const ScytheJointRecord&, void*) { Ignore(); }
void NoAttachment(const char*, const ScytheAttachmentRecord&, int32_t, int32_t, const char*) { Ignore(); }
void NoAux(const ScytheAuxRecord&, int32_t) { Ignore(); }
void NoSkeleton(const char*, const ScytheSkeletonRecord&, void*, int32_t) { Ignore(); }

bool IsRagdollName(std::string_view name) { return name.find("rag") != std::string_view::npos; }

}  // namespace

scytheLoader::scytheLoader(PhysicsManager& physics) : m_physics(physics) {
  ScytheInstantiator& instantiator = ScytheInstantiator::instance();
  instantiator.setActorCallback(&scytheLoader::onActorCreated);
  instantiator.setJointCallback(&NoJoint);
  instantiator.setAttachmentCallback(&NoAttachment);
  instantiator.setAuxCallback(&NoAux);
  instantiator.setSkeletonCallback(&NoSkeleton);
}

scytheLoader::~scytheLoader() = default;

std::unique_ptr<ScytheScene> scytheLoader::load(const char* path) {
  auto scene = std::make_unique<ScytheScene>();
  scene->load(path);
  return scene;
}

void scytheLoader::instantiate(const ScytheScene& scene, uint16_t group) {
  m_actors.clear();
  ScytheInstantiator& instantiator = ScytheInstantiator::instance();
  instantiator.setPhysics(m_physics.sdk(), static_cast<uint32_t>(m_physics.iterationCount()));
  // The null callbacks leave the registered slots in charge; the loader's own address comes back
  // to onActorCreated() as userData, so m_actors fills during this call.
  instantiator.instantiateScene(m_physics.scene(), &scene, ScythePose{}, nullptr, nullptr, this, nullptr, nullptr);
  bindActors(group);
}

void scytheLoader::onActorCreated(NxActor* actor, const ScytheActorRecord& record, void* userData, int32_t) {
  auto* loader = static_cast<scytheLoader*>(userData);
  if (loader == nullptr || actor == nullptr) return;
  loader->bind(*actor, record);
}

void scytheLoader::bind(NxActor& actor, const ScytheActorRecord& record) {
  // Keeps the record's address, not a copy: the records must outlive the use of m_actors. Listing
  // comes before the lookups, so an actor without a node still gets its collision group.
  m_actors.emplace_back(&actor, &record);
  actor.setSleepEnergyThreshold(0.25f);
  actor.setAngularDamping(0.4f);
  actor.setLinearDamping(0.25f);
  Item* item = m_physics.currentItem();
  if (item == nullptr) return;
  std::u16string name = kv::NarrowToWide(record.name.view());
  if (name.size() > kMatchedNameLength) name.resize(kMatchedNameLength);
  Node1* node = item->findNodeByNameFragment(name.c_str(), 0);
  if (node == nullptr) node = item->getNode(0);
  if (node == nullptr) return;
  actor.userData = node;
  node->setPhysicsBinding(&actor);
  const bool kinematic = m_physics.currentItemKinematic();
  // Once per shape, as stored models were made with: with two or more shapes the saved offset
  // ends as the inverse of the actor's pose.
  for (uint32_t i = 0; i < actor.getNbShapes(); ++i) {
    // Saving comes before the replacement: with one shape the saved offset is the node's earlier
    // inverse offset. Without shapes neither offset changes and the animation is not stopped here.
    node->setSavedOffsetTransform(node->inverseOffsetTransform());
    if (!kinematic) {
      node->setInverseOffsetTransform(inverse(ToEngine(actor.getGlobalPose())));
      node->stopAnimation();
    }
  }
  if (kinematic) {
    actor.raiseBodyFlag(NX_BF_KINEMATIC);
    m_physics.followNode(*node);
  }
}

void scytheLoader::bindActors(uint16_t group) {
  for (const auto& [actor, record] : m_actors) {
    NxShape* const* shapes = actor->getShapes();
    for (uint32_t i = actor->getNbShapes(); i-- > 0;) shapes[i]->setGroup(group);
    auto* node = static_cast<Node1*>(actor->userData);
    if (node == nullptr) continue;
    const crvMat34 world = node->getWorldTransformation();
    const crvMat34 placed = compose(world, node->savedOffsetTransform());
    // A ragdoll actor of a simulated node gets its pose at binding composed back in. With two
    // shapes the saved offset is that pose's inverse, so the two cancel and the actor lands on the
    // node's world transformation.
    if (IsRagdollName(record->name.view())) {
      actor->setGlobalPose(ToPhysics(compose(placed, inverse(node->inverseOffsetTransform()))));
    } else {
      actor->setGlobalPose(ToPhysics(placed));
    }
  }
}

}  // namespace crv
