// The scene of the physics services over Bullet: a discrete dynamics world stepped in fixed
// sub-steps when the results are fetched, with the group pair table as its broad-phase filter.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {
namespace {

// Runs the simulation in two calls: simulate only notes the elapsed time, and fetchResults steps
// the bodies, then the fluids, and records which actors moved. Bullet calls back into the scene
// before each internal step so that the force fields push first. The scene owns its actors and
// joints while the Bullet world holds plain pointers to them, so whatever is destroyed must leave
// the world beforehand.
void BeforeEachStep(btDynamicsWorld* world, btScalar dt) { static_cast<Scene*>(world->getWorldUserInfo())->applyForceFields(dt); }

}  // namespace

bool GroupFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  // A custom filter replaces Bullet's own group and mask test, so that test is repeated here
  // before the pair table is asked.
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
      (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* first = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* second = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  // The body's user index carries its collision group; the modulo keeps it inside the table.
  const auto group0 = static_cast<size_t>(first->getUserIndex()) % kNxCollisionGroups;
  const auto group1 = static_cast<size_t>(second->getUserIndex()) % kNxCollisionGroups;
  return m_table[group0][group1];
}

// A step that is not positive becomes 1/60 and an iteration count of 0 becomes 1. The parts are
// built in dependency order, as the world keeps plain pointers to the others.
Scene::Scene(const NxSceneDesc& desc)
    : m_simType(desc.simType),
      m_step(desc.maxTimestep > 0.0f ? desc.maxTimestep : 1.0f / 60.0f),
      m_maxSteps(static_cast<int>(std::max<uint32_t>(desc.maxIter, 1))),
      m_fixed(desc.timeStepMethod == NX_TIMESTEP_FIXED) {
  for (auto& row : m_pairs) row.fill(true);
  m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
  m_dispatcher = std::make_unique<btCollisionDispatcher>(m_configuration.get());
  m_broadphase = std::make_unique<btDbvtBroadphase>();
  m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                      m_configuration.get());
  m_filter = std::make_unique<GroupFilter>(m_pairs);
  m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
  // Force fields push before each internal step integrates the velocities.
  m_world->setInternalTickCallback(&BeforeEachStep, this, true);
  // Static bodies (the terrain's many patches) keep their bounds until they are put elsewhere.
  m_world->setForceUpdateAllAabbs(false);
  setGravity(desc.gravity);
  // Stands in for a null actor at a joint's end. Mass 0 makes it immovable.
  m_worldBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
}

Scene::~Scene() {
  // Joints and bodies leave the world before the world goes.
  releaseAllJoints();
  for (const std::unique_ptr<Actor>& actor : m_actors) m_world->removeRigidBody(&actor->body());
  m_actors.clear();
}

void Scene::setGravity(const NxVec3& gravity) { m_world->setGravity(btVector3(gravity.x, gravity.y, gravity.z)); }

void Scene::setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) {
  if (group1 >= kNxCollisionGroups || group2 >= kNxCollisionGroups) return;
  m_pairs[group1][group2] = enable;
  // Both halves are written because the filter may meet the two bodies in either order.
  m_pairs[group2][group1] = enable;
}

bool Scene::getGroupCollisionFlag(uint16_t group1, uint16_t group2) const {
  return group1 < kNxCollisionGroups && group2 < kNxCollisionGroups && m_pairs[group1][group2];
}

// A step that is not positive keeps the current one, while the count and the method are always
// replaced.
void Scene::setTiming(float maxTimestep, uint32_t maxIter, NxTimeStepMethod method) {
  if (maxTimestep > 0.0f) m_step = maxTimestep;
  m_maxSteps = static_cast<int>(std::max<uint32_t>(maxIter, 1));
  m_fixed = method == NX_TIMESTEP_FIXED;
}

NxActor* Scene::createActor(const NxActorDesc& desc) {
  auto actor = std::make_unique<Actor>(*this);
  // A failed build returns before any list or the world has seen the actor.
  if (!actor->build(desc)) return nullptr;
  m_world->addRigidBody(&actor->body());
  actor->setInWorld(true);
  Actor* made = actor.get();
  m_actorList.push_back(made);
  if (made->moving()) {
    m_moving.push_back(made);
  } else {
    staticsChanged();
  }
  m_actors.push_back(std::move(actor));
  return made;
}

void Scene::releaseActor(NxActor& actor) {
  auto* target = static_cast<Actor*>(&actor);
  const auto found = std::find_if(m_actors.begin(), m_actors.end(),
                                  [target](const std::unique_ptr<Actor>& held) { return held.get() == target; });
  if (found == m_actors.end()) return;
  // Joints, fields and emitters that refer to the actor go first, while it still exists. The final
  // erase from m_actors destroys it, so nothing may use target after that.
  releaseJointsOf(*target);
  releaseForceFieldsOf(*target);
  if (!target->moving()) staticsChanged();
  for (const std::unique_ptr<Fluid>& fluid : m_fluids) fluid->releaseEmittersOf(*target);
  m_world->removeRigidBody(&target->body());
  std::erase(m_actorList, target);
  std::erase(m_moving, target);
  // The records hold plain actor pointers, and a caller may read them again before the next fetch.
  std::erase_if(m_active, [target](const NxActiveTransform& record) { return record.actor == target; });
  m_actors.erase(found);
}

void Scene::staticMoved(Actor& actor) {
  // The step skips the bounds of static bodies, so a moved one would keep colliding at its old
  // place without this.
  m_world->updateSingleAabb(&actor.body());
  staticsChanged();
}

void Scene::refreshBody(Actor& actor) {
  // The broad phase caches pairs and static-ness: the body goes out and in again.
  m_world->removeRigidBody(&actor.body());
  // Adding the body again makes Bullet choose its filter group and mask from its present static or
  // kinematic state.
  m_world->addRigidBody(&actor.body());
}

// Gives null with a count of 0 when nothing moved. The pointer holds until the next successful
// fetchResults or the release of an actor.
const NxActiveTransform* Scene::getActiveTransforms(uint32_t& count) {
  count = static_cast<uint32_t>(m_active.size());
  return m_active.empty() ? nullptr : m_active.data();
}

void Scene::setForceFieldScale(uint16_t variety, uint16_t material, float scale) {
  m_forceFieldScales[{variety, material}] = scale;
}

// A pair that was never set scales by 1, leaving the force unchanged.
float Scene::getForceFieldScale(uint16_t variety, uint16_t material) const {
  const auto found = m_forceFieldScales.find({variety, material});
  return found != m_forceFieldScales.end() ? found->second : 1.0f;
}

// Negative time counts as 0. A second call before the fetch replaces the first time and does not
// add to it.
void Scene::simulate(float elapsed) {
  m_pending = std::max(elapsed, 0.0f);
  m_simulating = true;
}

bool Scene::fetchResults(NxSimulationStatus /*status*/, bool /*block*/) {
  if (!m_simulating) return false;
  m_simulating = false;
  m_active.clear();
  // With nothing moving (static actors only, hence no joints either) the bodies need no step.
  const bool bodies = !m_moving.empty();
  if (m_fixed) {
    // Bullet carries the remainder over: with a step of 1/60, 0.04 s runs two sub-steps and keeps
    // about 0.0067 s.
    if (bodies) m_world->stepSimulation(m_pending, m_maxSteps, m_step);
    // Fluids get at most the time the sub-steps can cover: 0.5 s with 8 steps of 1/60 becomes
    // about 0.133 s.
    stepFluids(std::min(m_pending, m_step * static_cast<float>(m_maxSteps)));
  } else if (m_pending > 0.0f) {
    // Zero sub-steps tells Bullet to take the whole elapsed time as one variable step.
    if (bodies) m_world->stepSimulation(m_pending, 0);
    stepFluids(m_pending);
  }
  m_pending = 0.0f;
  for (Actor* actor : m_moving) {
    const btTransform& now = actor->body().getWorldTransform();
    btTransform& last = actor->lastPose();
    // The comparison is exact, so sleeping bodies, and fetches too short to run a sub-step, add no
    // record.
    if (now.getOrigin() == last.getOrigin() && now.getBasis() == last.getBasis()) continue;
    last = now;
    m_active.push_back({actor, actor->userData, FromBullet(now)});
  }
  return true;
}

}  // namespace nxbullet
